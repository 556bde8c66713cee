#!/bin/sh
# Closing lines of `make test`: how the 32-bit suites ran. linux-i686's test
# programs run natively or under qemu-i386 (build/linux-i686/i686-runner, or
# SOAFFT_I686_RUNNER); mingw32's run under wine, or are skipped where wine
# cannot run (build/mingw32/wine.unusable says why); where wine runs under an
# emulator, build/mingw32/wine.emulated says which. mingw64's run under
# wine64, natively, or are skipped where it is missing.
set -u
cd "$(dirname "$0")/.."

i686=build/linux-i686
if [ -f "$i686/i686-runner" ]; then
    suites=$(cd "$i686/tests" && echo *_test)
    if [ -n "${SOAFFT_I686_RUNNER:-}" ]; then
        runner=$SOAFFT_I686_RUNNER
        why="chosen by SOAFFT_I686_RUNNER"
    else
        runner=$(sed -n 1p "$i686/i686-runner")
        why=$(sed -n 2p "$i686/i686-runner")
    fi
    case "$runner" in
    qemu) echo "linux-i686: the 32-bit suites ran under qemu-i386${why:+ ($why)}:" ;;
    *) echo "linux-i686: the 32-bit suites ran natively${why:+ ($why)}:" ;;
    esac
    echo "  $suites"
fi

if [ -f build/mingw32/wine.unusable ]; then
    echo "mingw32: soafft.dll built and its image checked; its wine tests were SKIPPED:"
    echo "  $(cd build/mingw32/tests && echo *.exe windows/*.exe)"
    echo "  and fftbench's runs of Windows plug-ins through fftbench-runner.exe (host/runner/wine_tests)"
    sed 's/^/  /' build/mingw32/wine.unusable
    if [ -f "$i686/i686-runner" ]; then
        echo "  the same suites, all but dll_test, ran in linux-i686 on the same 32-bit code"
    fi
elif [ -f build/mingw32/wine.emulated ]; then
    echo "mingw32: every suite ran under wine; $(cat build/mingw32/wine.emulated)"
elif [ -d build/mingw32/wine ]; then
    echo "mingw32: every suite ran under wine"
fi

# The 64-bit DLL's suites run under wine64 on the processor.
if [ -f build/mingw64/wine.unusable ]; then
    echo "mingw64: soafft.dll (x86-64) built and its image checked; its wine64 tests were SKIPPED:"
    sed 's/^/  /' build/mingw64/wine.unusable
elif [ -d build/mingw64/wine ]; then
    echo "mingw64: every suite ran under wine64, natively"
fi
