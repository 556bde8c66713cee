#!/bin/sh
# Every intrinsic lives in simd/: fails, naming file and line, where a C or
# C++ source outside it (tests included) includes an intrinsics header, calls
# an _mm*_, _m_ or __builtin_ia32_ function, or uses an intrinsic vector or
# mask type. Comments after // are not read.
# Usage: check_intrinsics_in_simd.sh SOURCE_DIR
set -eu
cd "$1"

header='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]*(intrin|mm3dnow|arm_neon|arm_sve)[^>"]*\.h[>"]'
call='(^|[^A-Za-z0-9_])(_mm(256|512)?_[a-z0-9_]+|_m_[a-z0-9_]+|__builtin_ia32_[a-z0-9_]+)[[:space:]]*\('
type='(^|[^A-Za-z0-9_])(__m(64|128|256|512)[dhi]?|__mmask(8|16|32|64))([^A-Za-z0-9_]|$)'

files=$(find . \( -path ./.git -o -path './build*' -o -path ./simd \) -prune -o -type f \
    \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) -print | sort)

# The scan must have seen the tree: its networks, copies and exports.
for known in ./kernels/radix4_passes.h ./reorder/bit_reverse_copy.cpp ./plugin/exports.cpp; do
    if ! printf '%s\n' "$files" | grep -q -x -F "$known"; then
        echo "not a source tree: $known not found under $PWD" >&2
        exit 2
    fi
done

found=0
for f in $files; do
    hits=$(sed 's://.*$::' "$f" | grep -n -E -e "$header" -e "$call" -e "$type" || true)
    if [ -n "$hits" ]; then
        printf '%s\n' "$hits" | sed "s|^|${f#./}:|"
        found=1
    fi
done
if [ "$found" -ne 0 ]; then
    echo "intrinsics outside simd/ (above): name the operation in simd/ and call it from there" >&2
    exit 1
fi
echo "$(printf '%s\n' "$files" | wc -l) sources outside simd/, no intrinsic among them"
