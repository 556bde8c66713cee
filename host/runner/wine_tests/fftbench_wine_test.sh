#!/bin/sh
# fftbench_wine_test.sh PREFIX FFTBENCH RUNNER SOAFFT_DLL MISBEHAVING_DLL
#
# The Linux fftbench runs Windows plug-ins through fftbench-runner.exe under
# wine: soafft.dll's entries are listed, timed and checked against FFTW, and
# each broken slot of the misbehaving DLL is reported for what it does while
# the run goes on. Exits 77 (skipped) with the reason where wine cannot run
# 32-bit programs or fftbench is not built.
set -u
prefix=$1 fftbench=$2 runner=$3 soafft=$4 misbehaving=$5
if [ -f "$prefix.unusable" ]; then
    echo "skipped: $(cat "$prefix.unusable")"
    exit 77
fi
if [ ! -x "$fftbench" ]; then
    echo "skipped: $fftbench is not built (cmake --preset release && cmake --build --preset release)"
    exit 77
fi
export WINEPREFIX="$prefix" WINEDEBUG=-all FFTBENCH_RUNNER="$runner"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAILED: $*"; cat "$out"/*; exit 1; }

"$fftbench" list "$soafft" >"$out/list" 2>&1 || fail "fftbench list"
grep -q 'Mowelt 2000/08/09' "$out/list" || fail "list lacks the creator"
grep -q '周波数/基数4/SOA/3DNE/キャッシュ制御' "$out/list" || fail "list lacks slot 7"

"$fftbench" run "$soafft" --entries 2-3 --sizes 64,1024 --no-peer --min-time 1 --repeat 2 \
    --csv "$out/soafft.csv" >"$out/soafft" 2>&1 || fail "fftbench run soafft.dll"
[ "$(grep -c ',ok,' "$out/soafft.csv")" = 4 ] || fail "soafft.dll: not every result checked and accurate"
# Under an emulator (wine-run.sh --prepare noted it) no row may show a speed,
# and the table prints the emulation note; on hardware every row has one.
if [ -f "$prefix.emulated" ]; then
    [ "$(grep -c ',ok,,[0-9]*,,,,,,,.*,1$' "$out/soafft.csv")" = 4 ] || fail "soafft.dll: emulated rows with a speed"
    grep -q 'soafft.dll ran emulated' "$out/soafft" || fail "the table does not say the DLL ran emulated"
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
                '7,plain DFT,.*,ok,'; do
    grep -q "$expected" "$out/misbehaving.csv" || fail "misbehaving.dll: no line matching $expected"
done
echo "fftbench ran soafft.dll and misbehaving.dll through $runner"
