#!/bin/sh
# Runs a 32-bit Linux test program: i686-run.sh RECORD PROGRAM [ARGS...]
#
# RECORD's first line, written when the build was configured
# (cmake/I686Tests.cmake), says how: "native" where the kernel runs 32-bit
# programs, "qemu" (user-mode emulation, qemu-i386 from Debian's qemu-user)
# where it does not. SOAFFT_I686_RUNNER=native or =qemu overrides it, so that
# the emulated path can be checked on a machine that runs 32-bit programs.
set -u
record=$1
shift

runner=${SOAFFT_I686_RUNNER:-}
if [ -z "$runner" ]; then
    runner=$(sed -n 1p "$record" 2>/dev/null)
fi

case "$runner" in
native)
    exec "$@" ;;
qemu)
    if ! command -v qemu-i386 >/dev/null 2>&1; then
        echo "qemu-i386 is not installed (scripts/install-deps.sh installs qemu-user)" >&2
        exit 1
    fi
    exec qemu-i386 "$@" ;;
*)
    echo "i686-run.sh: unknown runner '$runner' (SOAFFT_I686_RUNNER or $record: native or qemu)" >&2
    exit 2 ;;
esac
