#!/bin/sh
# Runs a Windows test program under wine: wine-run.sh [--win64] PREFIX PROGRAM [ARGS...]
#
# PREFIX is a throwaway wine prefix inside the build directory, prepared once
# per test run by `wine-run.sh PREFIX --prepare` (the first ctest fixture),
# whose wineserver `wine-run.sh PREFIX --finish` stops after the last test.
# When wine cannot run 32-bit programs on this machine, --prepare records why
# in PREFIX.unusable; every test then reports that reason and exits with 77,
# which ctest counts as skipped, not passed. Where wine's 32-bit programs run
# emulated, --prepare says so in PREFIX.emulated.
#
# With --win64 the prefix is a 64-bit one (WINEARCH=win64) and the programs
# are 64-bit, started by wine64 itself, natively: not by the `wine` of
# Debian's wine package, which starts the 32-bit loader (emulated where
# ../shared/winequ is set up) only to hand a 64-bit program on to wine64.
# Each preset has its prefix, so the 32-bit and the 64-bit suites run side by
# side; the wineserver of a prefix serves that prefix alone.
set -u
arch=win32
if [ "${1:-}" = "--win64" ]; then
    arch=win64
    shift
fi
prefix=$1
shift

export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=$arch
# No Mono or Gecko installer, no desktop integration, no windows.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
unset DISPLAY WAYLAND_DISPLAY

# The wine that starts this prefix's programs: wine64 on PATH, else where
# Debian 12 puts it (/usr/lib/wine/wine64, not on PATH).
wine=wine
if [ $arch = win64 ]; then
    wine=$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; })
fi

unusable="$prefix.unusable"
skip_code=77

if [ "${1:-}" = "--prepare" ]; then
    rm -f "$unusable" "$prefix.emulated"
    if [ -z "$wine" ] || ! command -v "$wine" >/dev/null 2>&1; then
        [ $arch = win64 ] && what=wine64 || what=wine
        echo "$what is not installed (scripts/install-deps.sh installs it)" >"$unusable"
    elif ! version=$("$wine" --version 2>&1); then
        # wine32's loader is a 32-bit Linux program: a kernel without 32-bit
        # support (ia32_emulation off) refuses it with "Exec format error".
        printf 'wine cannot start here: %s\n' "$version" >"$unusable"
        if grep -qs 'ia32_emulation' /proc/cmdline || dmesg 2>/dev/null | grep -q '32-bit emulation disabled'; then
            echo "this kernel runs no 32-bit programs (32-bit emulation disabled)" >>"$unusable"
        fi
        echo "(.ci/run sets up ../shared/winequ, wine under qemu-i386, where the kernel runs no 32-bit programs and it lies beside the clone)" >>"$unusable"
    fi
    if [ -f "$unusable" ]; then
        cat "$unusable"
        exit $skip_code
    fi
    # Under an emulator (a binfmt_misc entry for i386, as ../shared/winequ
    # registers) the suites check the code but its times mean nothing.
    # A 64-bit prefix's programs run on the processor.
    emulation=
    [ $arch = win32 ] && emulation=$(sh "$(dirname "$0")/../scripts/i386-emulation.sh")
    if [ -n "$emulation" ]; then
        echo "wine's 32-bit programs run emulated ($emulation)" >"$prefix.emulated"
        cat "$prefix.emulated"
    else
        rm -f "$prefix.emulated"
    fi
    echo "$version, prefix $prefix"
    mkdir -p "$(dirname "$prefix")"
    # A server of an earlier run that ended early may still be waiting.
    wineserver -k 2>/dev/null
    # Without a display wineboot reports the windows it could not open; what
    # counts is the prefix it leaves.
    "$wine" wineboot --init >"$prefix.log" 2>&1
    wineserver --wait
    if [ ! -f "$prefix/system.reg" ]; then
        echo "wineboot did not create the prefix:"
        cat "$prefix.log"
        exit 1
    fi
    # One server for every test of the run, started now, so that no test
    # starts one (slow under emulation) while others race to do the same;
    # without it emulated test programs were killed as they exited far more
    # often. It stays 10 minutes after its last client; --finish stops it at
    # the end of the run.
    wineserver -p600 </dev/null >/dev/null 2>&1
    # The prefix's own processes (services.exe, winedevice.exe, ...) start
    # with the server's first program and stay while it runs, keeping that
    # program's standard output open: were it a test's, ctest would wait
    # for its end until the timeout. So start them now, on /dev/null. (A
    # 64-bit prefix's; the 32-bit one's have not been seen to.)
    if [ $arch = win64 ]; then
        "$wine" wineboot </dev/null >>"$prefix.log" 2>&1
    fi
    exit 0
fi

if [ "${1:-}" = "--finish" ]; then
    [ -f "$unusable" ] && exit $skip_code
    wineserver -k 2>/dev/null
    exit 0
fi

if [ -f "$unusable" ]; then
    echo "skipped: $(cat "$unusable")"
    exit $skip_code
fi
if [ ! -f "$prefix.emulated" ]; then
    exec "$wine" "$@"
fi
# Under emulation wine now and then kills a test program (SIGKILL, status
# 137) after it has finished: wineserver gives a process one second to be
# gone once its last thread has ended, and an emulated process under load
# can take longer to be torn down. A GoogleTest program whose own summary
# came out in full with no failure has passed; any other program killed so
# runs once more. Both say so; every other status stands.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$wine" "$@" >"$out" 2>&1
status=$?
cat "$out"
if [ $status -eq 137 ]; then
    if grep -q '^\[==========\] .* ran\.' "$out" && grep -q '^\[  PASSED  \]' "$out" &&
       ! grep -q '^\[  FAILED  \]' "$out"; then
        echo "wine-run.sh: $1 was killed (SIGKILL) by emulated wine after GoogleTest reported every test passed"
        exit 0
    fi
    echo "wine-run.sh: $1 was killed (SIGKILL) under emulated wine; running it once more"
    "$wine" "$@"
    status=$?
fi
exit $status
