#!/bin/sh
# check_isa_objects.sh NM "object;object;...": every symbol that an object
# compiled for one instruction set may share with other objects (weak and
# unique symbols: inline functions, template instances) must lie in that
# instruction set's namespace (soafft::isa_<isa>, see dispatch/isa.h).
# Otherwise the linker keeps one copy for every caller, which may be the
# copy of a wider instruction set. Most matters without optimisation, where
# nothing is inlined. (DW.ref.* are the exception tables' pointers to the
# personality routine: data, the same in every object.)
set -eu
nm=$1
found=0
old_ifs=$IFS
IFS=';'
for object in $2; do
    IFS=$old_ifs
    shared=$("$nm" --defined-only "$object" | awk '$2 ~ /^[WVu]$/ {print $3}' |
        grep -v -e 'isa_' -e '^DW\.ref\.' || true)
    if [ -n "$shared" ]; then
        echo "$object shares symbols outside its instruction-set namespace:" >&2
        echo "$shared" | sed 's/^/  /' >&2
        found=1
    fi
done
[ "$found" -eq 0 ] && echo "no object of one instruction set shares a symbol outside its namespace"
exit "$found"
