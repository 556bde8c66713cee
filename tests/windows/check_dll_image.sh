#!/bin/sh
# Reads soafft.dll with the cross binutils and fails on the first thing
# that a host on Windows would find wrong:
#   check_dll_image.sh DLL OBJDUMP WINDRES
# - exactly the five undecorated exports, ordinals 1 to 5 in table order;
# - no DLL imported but Windows' own (the C++ run-time is linked in);
# - the version resource: 1.0.2.0, Japanese (0x0411, code page 932);
# - the 32-bit DLL's exports remove their own arguments (ret $4n), the
#   64-bit DLL's none (x86-64 Windows has one convention, the caller's);
# - the 64-bit DLL imports no sine or cosine: its radix-4 table takes them
#   from the run-time linked in, not from the msvcrt.dll of the machine;
# - the instruction sets of the routines: the bit-reversal copies in vector
#   registers, with prefetcht0 in the cache-control ones and non-temporal
#   stores in the SSE cache-control one; no MMX register anywhere; fsin/fcos
#   in the radix-4 table; the SSE radix-4 networks read both control words
#   and hold both first passes, packed double and x87; each backend's code
#   in its own instruction set (AVX-512 registers only in isa_avx512, none
#   of AVX in isa_sse2); no 3DNow! instruction anywhere.
set -eu
dll=$1 objdump=$2 windres=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$objdump" -p "$dll" >"$tmp/headers"
# Symbols of the 32-bit image carry a leading underscore.
case $("$objdump" -f "$dll") in
    *pei-i386*) bits=32 us=_ ;;
    *pei-x86-64*) bits=64 us= ;;
    *) fail "neither a 32-bit nor a 64-bit x86 DLL" ;;
esac

sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' "$tmp/headers" | sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p' >"$tmp/names"
printf '%s\n' "0 getCircuitSignature" "1 getCreatorSignature" "2 getEntryCount" \
    "3 getEntrySpecs" "4 runEntry" >"$tmp/names.expected"
diff "$tmp/names.expected" "$tmp/names" || fail "export names"
grep -q 'Export Address Table -- Ordinal Base 1' "$tmp/headers" || fail "ordinal base"
[ "$(grep -c '+base\[' "$tmp/headers")" -eq 5 ] || fail "export count"
for ordinal in 1 2 3 4 5; do
    grep -q "+base\[ *$ordinal\]" "$tmp/headers" || fail "ordinal $ordinal"
done
echo "exports: $(cut -d' ' -f2 "$tmp/names" | tr '\n' ' ')"

sed -n 's/^[[:space:]]*DLL Name: //p' "$tmp/headers" | sort -u >"$tmp/imports"
if grep -v -i -x -e 'KERNEL32.dll' -e 'msvcrt.dll' "$tmp/imports"; then
    fail "imports a DLL that Windows does not bring"
fi
echo "imports: $(tr '\n' ' ' <"$tmp/imports")"

"$windres" -i "$dll" -O rc >"$tmp/resources.rc"
for line in 'LANGUAGE 17, 1' 'FILEVERSION 1, 0, 2, 0' 'PRODUCTVERSION 1, 0, 2, 0' \
    'BLOCK "041103A4"' 'VALUE "FileVersion", "1.0.2.0"' 'VALUE "ProductVersion", "1.0.2.0"' \
    'VALUE "Translation", 0x411, 932'; do
    grep -q -F "$line" "$tmp/resources.rc" || fail "version resource lacks: $line"
done
echo "version resource: 1.0.2.0, language 0x0411, code page 932"

"$objdump" -d --no-show-raw-insn "$dll" >"$tmp/code"
# The body of the function whose symbol matches $1 (first match).
body() { awk -v pattern="$1" 'index($0, "<") && $0 ~ pattern && />:$/ {on = 1; next} on && /^$/ {exit} on' "$tmp/code"; }

if [ $bits = 32 ]; then
    exports="getCircuitSignature@0:ret getEntryCount@0:ret getCreatorSignature@4:ret____\$0x4
        getEntrySpecs@4:ret____\$0x4 runEntry@36:ret____\$0x24"
else
    exports="getCircuitSignature:ret getEntryCount:ret getCreatorSignature:ret getEntrySpecs:ret
        runEntry:ret"
fi
for export in $exports; do
    symbol=${export%%:*} expected=$(echo "${export#*:}" | sed 's/____/    /')
    body "<$us$symbol>" | grep -E '[[:space:]]ret' | sed 's/^[^:]*:[[:space:]]*//' | sort -u >"$tmp/rets"
    [ "$(cat "$tmp/rets")" = "$expected" ] || fail "$symbol returns with: $(tr '\n' ';' <"$tmp/rets")"
done
echo "stack cleanup: $(for e in $exports; do echo "${e%%:*} $(echo "${e#*:}" | sed 's/____/ /')"; done | tr '\n' ';')"

if [ $bits = 64 ]; then
    sed -n '/DLL Name: msvcrt.dll/,/^$/p' "$tmp/headers" | awk 'NF >= 3 {print $3}' >"$tmp/crt"
    if grep -E -x 'sin|cos|sinl|cosl|sincos|tan|atan2' "$tmp/crt"; then
        fail "takes its sine or cosine from msvcrt.dll"
    fi
    echo "no sine or cosine imported"
fi

# Every function whose symbol matches $1, bodies one after the other.
bodies() { awk -v pattern="$1" 'index($0, "<") && />:$/ {on = ($0 ~ pattern); next} on && /^$/ {on = 0} on' "$tmp/code"; }
has() { grep -E -q "[[:space:]]$1([[:space:]]|$)"; }

for isa in 8isa_sse2 8isa_avx2 10isa_avx512; do
    for copy in 14bitReverseCopyE 26bitReverseCopy_SSECacheCtlE 26bitReverseCopy_3DNCacheCtlE \
        27bitReverseCopy_3DNECacheCtlE; do
        grep -q "<${us}_ZN6soafft$isa$copy.*>:$" "$tmp/code" || fail "no $isa $copy"
    done
done
bodies 'soafft[0-9]+isa_[a-z0-9]+(26bitReverseCopy_(SSE|3DN)|27bitReverseCopy_3DNE)CacheCtlE|12CacheControlELj' >"$tmp/copies"
has prefetcht0 <"$tmp/copies" || fail "no prefetcht0 in the cache-control copies"
# The SSE cache-control copy, with its tiles and blocks (cache control of 32
# bytes and non-temporal stores), stores around the caches; nothing else does.
sse_copy='soafft[0-9]+isa_[a-z0-9]+26bitReverseCopy_SSECacheCtlE|12CacheControlELj32ELb1E'
bodies "$sse_copy" >"$tmp/streaming"
has movnti <"$tmp/streaming" || fail "no non-temporal stores (movnti) in the SSE cache-control copy"
has 'v?movntps' <"$tmp/streaming" || fail "no 16-byte non-temporal stores in its tiles"
awk '/>:$/ {name = $0} /[[:space:]]v?movnt/ {print name}' "$tmp/code" | sort -u >"$tmp/streamers"
if grep -E -v "$sse_copy" "$tmp/streamers"; then
    fail "non-temporal stores outside the SSE cache-control copy"
fi
if grep -E -q '%mm[0-7]|[[:space:]](emms|movntq)([[:space:]]|$)' "$tmp/code"; then
    fail "MMX instructions in the DLL: $(grep -E '%mm[0-7]|[[:space:]](emms|movntq)' "$tmp/code" | head -n 3)"
fi
bodies '22buildRadix4TwiddlesX87' >"$tmp/table"
has fsin <"$tmp/table" || fail "no fsin in the radix-4 table"
has fcos <"$tmp/table" || fail "no fcos in the radix-4 table"
# The 32-bit SSE radix-4 networks read both control words and go on to the
# network with the x87 first pass or to the one with the packed-double pass.
bodies 'SseNetworkX87WhereNeeded' >"$tmp/sse_network"
for instruction in fnstcw stmxcsr; do
    has "$instruction" <"$tmp/sse_network" || fail "no $instruction in the 32-bit SSE radix-4 network"
done
grep -q 'call.*FirstPassLeafINS0_18Radix4FirstPassX87' "$tmp/sse_network" ||
    fail "the 32-bit SSE radix-4 network does not call the x87 first pass"
grep -q 'call.*FirstPassLeafINS0_27Radix4FirstPassPackedDouble' "$tmp/sse_network" ||
    fail "the 32-bit SSE radix-4 network does not call the packed-double first pass"
bodies 'Radix4FirstPassX87' >"$tmp/first_pass_x87"
has fmul <"$tmp/first_pass_x87" && has fstps <"$tmp/first_pass_x87" || fail "no x87 first pass"
bodies 'Radix4FirstPassPackedDouble' >"$tmp/first_pass_double"
has 'v?mulpd' <"$tmp/first_pass_double" && has 'v?cvtps2pd' <"$tmp/first_pass_double" ||
    fail "no packed-double first pass"
bodies "^[0-9a-f]+ <${us}_ZN6soafft10isa_avx512" | grep -q '%zmm' || fail "no 64-byte registers in isa_avx512"
bodies "^[0-9a-f]+ <${us}_ZN6soafft8isa_avx2" | grep -q '%ymm' || fail "no 32-byte registers in isa_avx2"
if bodies "^[0-9a-f]+ <${us}_ZN6soafft8isa_(sse2|avx2)" | grep -q '%zmm'; then
    fail "64-byte registers outside isa_avx512"
fi
if bodies "^[0-9a-f]+ <${us}_ZN6soafft8isa_sse2" | grep -E -q '%ymm|[[:space:]]v[a-z0-9]+[[:space:]]'; then
    fail "AVX instructions in isa_sse2"
fi
if grep -E '[[:space:]](femms|pfadd|pfsub|pfmul|pfacc|pfpnacc|pswapd|prefetchw?)([[:space:]]|$)' "$tmp/code"; then
    fail "3DNow! instructions in the DLL"
fi
echo "instruments: copies in vector registers (prefetcht0, movnti, movntps), no MMX; fsin/fcos table;"
echo "  SSE radix-4 network: fnstcw, stmxcsr, x87 and packed-double first passes; AVX only where compiled for; no 3DNow!"
