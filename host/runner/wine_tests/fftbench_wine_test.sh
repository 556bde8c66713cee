#!/bin/sh
# fftbench_wine_test.sh PREFIX FFTBENCH RUNNER SOAFFT_DLL MISBEHAVING_DLL CRASH_ON_LOAD_DLL
#
# The Linux fftbench runs Windows plug-ins through fftbench-runner.exe under
# wine (32-bit DLLs) or fftbench-runner64.exe under wine64 (x86-64 DLLs):
# soafft.dll's entries are listed, timed and checked against FFTW, and each
# broken slot of the misbehaving DLL is reported for what it does while the
# run goes on: what it prints on standard output never reaches the runner's
# frames, and a call that changes MXCSR or the x87 control word is caught by
# the runner as by fftbench's own children. A DLL whose constructor
# dereferences null gets one line, and the DLL named beside it is listed.
# Exits 77 (skipped) with the reason where wine cannot run
# 32-bit programs or fftbench is not built.
set -u
prefix=$1 fftbench=$2 runner=$3 soafft=$4 misbehaving=$5 crashing=$6
if [ -f "$prefix.unusable" ]; then
    echo "skipped: $(cat "$prefix.unusable")"
    exit 77
fi
if [ ! -x "$fftbench" ]; then
    echo "skipped: $fftbench is not built (cmake --preset release && cmake --build --preset release)"
    exit 77
fi
export WINEPREFIX="$prefix" WINEDEBUG=-all
# The runner of the DLLs' own build: fftbench picks it by their machine.
case $runner in
    *fftbench-runner64.exe) export FFTBENCH_RUNNER64="$runner" label="soafft.dll (x86-64)" ;;
    *) export FFTBENCH_RUNNER="$runner" label="soafft.dll (i386)" ;;
esac
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAILED: $*"; cat "$out"/*; exit 1; }

"$fftbench" list "$soafft" >"$out/list" 2>&1 || fail "fftbench list"
grep -q 'Mowelt 2000/08/09' "$out/list" || fail "list lacks the creator"
grep -q '周波数/基数4/SOA/3DNE/キャッシュ制御' "$out/list" || fail "list lacks slot 7"

"$fftbench" run "$soafft" --entries 2-3 --sizes 64,1024 --no-peer --min-time 1 --repeat 2 \
    --csv "$out/soafft.csv" >"$out/soafft" 2>&1 || fail "fftbench run soafft.dll"
[ "$(grep -c ',ok,' "$out/soafft.csv")" = 4 ] || fail "soafft.dll: not every result checked and accurate"
grep -q -F "$label" "$out/soafft" || fail "the table does not label the DLL $label"
# Under an emulator (wine-run.sh --prepare noted it) no row may show a speed,
# and the table prints the emulation note; on hardware every row has one.
if [ -f "$prefix.emulated" ]; then
    [ "$(grep -c ',ok,,[0-9]*,,,,,,,.*,1$' "$out/soafft.csv")" = 4 ] || fail "soafft.dll: emulated rows with a speed"
    grep -q -F "$label ran emulated" "$out/soafft" || fail "the table does not say the DLL ran emulated"
else
    [ "$(grep -c ',0$' "$out/soafft.csv")" = 4 ] || fail "soafft.dll: rows marked emulated on hardware"
fi

# Paged, dstRe ends at its guard page, so the write past its end faults
# there, and the runner's fault frame names it.
"$fftbench" run "$misbehaving" --sizes 64 --no-peer --min-time 0.5 --repeat 2 --timeout 5 --layout paged \
    --csv "$out/misbehaving.csv" >"$out/misbehaving" 2>&1 || fail "fftbench run misbehaving.dll"
for expected in '0,crash,.*crashed,EXCEPTION_ACCESS_VIOLATION' \
                '1,illegal instruction,.*crashed,EXCEPTION_ILLEGAL_INSTRUCTION' \
                '2,hang,.*timed-out' \
                '3,write past end,.*out-of-bounds,wrote past the end of dstRe' \
                '4,write before start,.*out-of-bounds,wrote in front of dstIm' \
                '5,wrong result,.*wrong' \
                '6,write source,.*out-of-bounds,wrote into the source arrays' \
                '7,plain DFT,.*,ok,' \
                '9,print,.*,ok,"printed [0-9]* bytes: ""misbehaving slot 9 on std[a-z]*""",' \
                '10,flush to zero,.*fp-control-changed,"MXCSR 0x1f80 -> 0x9fc0 (flush to zero, denormals are zero)"' \
                '11,x87 precision,.*fp-control-changed,x87 control word 0x0[23]7f -> 0x007f (24-bit precision)'; do
    grep -q "$expected" "$out/misbehaving.csv" || fail "misbehaving.dll: no line matching $expected"
done
"$fftbench" list "$crashing" "$soafft" >"$out/crashing" 2>"$out/crashing.err"
[ $? -eq 2 ] || fail "list with crash_on_load.dll: status not 2"
[ "$(wc -l <"$out/crashing.err")" -eq 1 ] && grep -q "^fftbench: $crashing: " "$out/crashing.err" ||
    fail "list with crash_on_load.dll: not one line naming it"
grep -q 'Mowelt 2000/08/09' "$out/crashing" || fail "list with crash_on_load.dll: soafft.dll not listed"
echo "fftbench ran soafft.dll and misbehaving.dll through $runner"
