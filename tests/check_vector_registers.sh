#!/bin/sh
# check_vector_registers.sh OBJDUMP LIBRARY: the library's code names no
# vector register above 7 (xmm, ymm or zmm 8-31), as code for 32-bit x86
# cannot, and does hold code in 64-byte registers, so that the check saw
# the AVX-512 backends.
set -eu
objdump=$1
library=$2
code=$("$objdump" -d --no-show-raw-insn "$library")
above7=$(printf '%s\n' "$code" | grep -E '%[xyz]mm([89]|[12][0-9]|3[01])\b' || true)
if [ -n "$above7" ]; then
    echo "$library names vector registers above 7:" >&2
    printf '%s\n' "$above7" | head -20 >&2
    exit 1
fi
if ! printf '%s\n' "$code" | grep -qE '%zmm[0-7]\b'; then
    echo "$library holds no code in 64-byte registers: the AVX-512 backends are missing" >&2
    exit 1
fi
echo "$library names vector registers 0-7 only"
