#!/bin/sh
# scripts/i386-emulation.sh (what the build and CI read) on binfmt_misc
# folders laid out as the kernel shows them: only an enabled entry for i386
# ELF, with binfmt_misc itself on, counts; the same cases as emulation_test.
set -u
script=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
entry() {  # name state magic interpreter
    printf '%s\ninterpreter %s\nflags: PF\noffset 0\nmagic %s\nmask fffffffffffefe00fffffffffffffffffeffffff\n' \
        "$2" "$4" "$3" >"$dir/$1"
}
says() { BINFMT_MISC_DIR=$dir sh "$script"; }

echo enabled >"$dir/status"
: >"$dir/register"
[ -z "$(says)" ] || fail "no entries: $(says)"
entry qemu-x86_64 enabled 7f454c4602010100000000000000000002003e00 /usr/bin/qemu-x86_64
entry qemu-arm enabled 7f454c4601010100000000000000000002002800 /usr/bin/qemu-arm
[ -z "$(says)" ] || fail "x86-64 and ARM entries: $(says)"
entry qemu-i386 disabled 7f454c4601010100000000000000000002000300 /opt/winequ/i386-binfmt-wine
[ -z "$(says)" ] || fail "a disabled i386 entry: $(says)"
entry qemu-i386 enabled 7f454c4601010100000000000000000002000300 /opt/winequ/i386-binfmt-wine
[ "$(says)" = "binfmt_misc entry qemu-i386: /opt/winequ/i386-binfmt-wine" ] || fail "enabled i386 entry: $(says)"
echo disabled >"$dir/status"
[ -z "$(says)" ] || fail "binfmt_misc switched off: $(says)"
[ -z "$(BINFMT_MISC_DIR=/nonexistent/binfmt_misc sh "$script")" ] || fail "no binfmt_misc"
echo "i386-emulation.sh tells emulated 32-bit programs apart"
