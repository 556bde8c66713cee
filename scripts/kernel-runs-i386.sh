#!/bin/sh
# Exits 0 when this machine's kernel runs 32-bit x86 programs itself, 1 when
# it refuses them (2: no 32-bit program could be built to ask). While a
# binfmt_misc entry sends every 32-bit program to an emulator
# (scripts/i386-emulation.sh), the probe runs in a user namespace with
# binfmt_misc registrations of its own, none (Linux 6.7 on), so that the
# kernel answers and not the emulator; where no such namespace can be made,
# the kernel is taken to refuse them, since an emulator was registered.
set -u
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf '#include <stdio.h>\nint main(void) { puts("32-bit probe"); return 0; }\n' >"$dir/probe.c"
if ! gcc -m32 -o "$dir/probe" "$dir/probe.c"; then
    echo "kernel-runs-i386.sh: cannot build a 32-bit program (is gcc-multilib installed?)" >&2
    exit 2
fi
if [ -z "$(sh "$(dirname "$0")/i386-emulation.sh")" ]; then
    out=$("$dir/probe" 2>/dev/null)
else
    out=$(unshare --user --map-root-user --mount \
        sh -c 'mount -t binfmt_misc none /proc/sys/fs/binfmt_misc && exec "$1"' sh "$dir/probe" 2>/dev/null)
fi
[ "$out" = "32-bit probe" ]
