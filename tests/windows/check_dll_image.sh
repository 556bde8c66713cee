#!/bin/sh
# Reads soafft.dll with the cross binutils and fails on the first thing
# that a host on Windows would find wrong:
#   check_dll_image.sh DLL OBJDUMP WINDRES
# - exactly the five undecorated exports, ordinals 1 to 5 in table order;
# - no DLL imported but Windows' own (the C++ run-time is linked in);
# - the version resource: 1.0.2.0, Japanese (0x0411, code page 932);
# - each export removes its own arguments (ret $4n);
# - the 32-bit routines use their instruments: MMX in the bit-reversal
#   copies, fsin/fcos in the radix-4 table, x87 arithmetic in the SSE
#   network's first pass; no 3DNow! instruction anywhere.
set -eu
dll=$1 objdump=$2 windres=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$objdump" -p "$dll" >"$tmp/headers"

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

for export in getCircuitSignature@0:ret getEntryCount@0:ret getCreatorSignature@4:'ret    $0x4' \
    getEntrySpecs@4:'ret    $0x4' runEntry@36:'ret    $0x24'; do
    symbol=${export%%:*} expected=${export#*:}
    body "<_$symbol>" | grep -E '[[:space:]]ret' | sed 's/^[^:]*:[[:space:]]*//' | sort -u >"$tmp/rets"
    [ "$(cat "$tmp/rets")" = "$expected" ] || fail "$symbol returns with: $(tr '\n' ';' <"$tmp/rets")"
done
echo "stack cleanup: ret, ret, ret \$0x4, ret \$0x4, ret \$0x24"

copies=$(awk '/copyBitReversed.*>:$/' "$tmp/code" | wc -l)
[ "$copies" -eq 4 ] || fail "expected four MMX copy instances, found $copies"
for instruction in punpckldq punpckhdq emms prefetcht0 movntq; do
    awk '/mmx15copyBitReversed.*>:$/ {on = 1; next} on && /^$/ {on = 0} on' "$tmp/code" |
        grep -E -q "[[:space:]]$instruction([[:space:]]|$)" || fail "no $instruction in the copies"
done
body 'x87mmx19buildRadix4Twiddles' | grep -q '[[:space:]]fsin' || fail "no fsin in the radix-4 table"
body 'x87mmx19buildRadix4Twiddles' | grep -q '[[:space:]]fcos' || fail "no fcos in the radix-4 table"
awk '/(13difRadix4_SSEE|21difRadix4_SSECacheCtlE|Radix4FirstPassX87).*>:$/ {on = 1; next} on && /^$/ {on = 0} on' "$tmp/code" >"$tmp/first_pass"
grep -q '[[:space:]]fmul' "$tmp/first_pass" && grep -q '[[:space:]]fstps' "$tmp/first_pass" ||
    fail "no x87 first pass"
if grep -E '[[:space:]](femms|pfadd|pfsub|pfmul|pfacc|pfpnacc|pswapd|prefetchw?)([[:space:]]|$)' "$tmp/code"; then
    fail "3DNow! instructions in the DLL"
fi
echo "instruments: MMX copies, fsin/fcos table, x87 first pass; no 3DNow!"
