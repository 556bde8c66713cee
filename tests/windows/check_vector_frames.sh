#!/bin/sh
# check_vector_frames.sh OBJDUMP DLL, or check_vector_frames.sh --listing FILE
# (a disassembly as objdump -d prints it): every function of the 32-bit DLL
# that keeps a 64-byte register on its stack (any zmm operand addressed from
# %esp or %ebp, but for broadcasts of one element) realigns its frame to 64
# bytes before, and one that keeps a 32-byte register, to 32 bytes or more. A
# 32-bit Windows caller promises 4-byte alignment only, and a vector that
# straddles two cache lines costs each spill and reload twice.
set -eu
if [ "$1" = --listing ]; then
    listing=$(cat "$2")
else
    listing=$("$1" -d --no-show-raw-insn "$2")
fi
printf '%s\n' "$listing" | awk '
    function need(width) {
        if (aligned >= width) { if (width == 64) zmm++; else ymm++; return }
        if (!(name in reported)) print "  " name ": " width "-byte register on a frame aligned to " (aligned ? aligned : "4 (no realignment)") " bytes" >"/dev/stderr"
        reported[name] = 1
        bad++
    }
    /^[0-9a-f]+ <.*>:$/ { name = $2; gsub(/[<>:]/, "", name); aligned = 0; next }
    /[[:space:]]and[[:space:]]+\$0xffffff[0-9a-f][0-9a-f],%esp/ {
        mask = substr($0, index($0, "$0x") + 9, 2)
        alignment = 256 - (index("0123456789abcdef", substr(mask, 1, 1)) - 1) * 16 \
                        - (index("0123456789abcdef", substr(mask, 2, 1)) - 1)
        if (alignment > aligned) aligned = alignment
    }
    /\(%e[sb]p[^)]*\)/ && !/\{1to[0-9]+\}/ && !/vbroadcasts/ {
        if (/%zmm[0-7]/) need(64)
        else if (/%ymm[0-7]/) need(32)
    }
    END {
        if (bad) { print bad " vector stack accesses in frames aligned below their width" >"/dev/stderr"; exit 1 }
        print zmm " zmm and " ymm " ymm stack accesses, all in frames aligned to their width or more"
    }'
