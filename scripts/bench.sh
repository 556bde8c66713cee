#!/usr/bin/env bash
# `make bench`: runs fftbench's default comparison (all entries of
# libsoafft.so beside FFTW's ESTIMATE, MEASURE and PATIENT plans) over the
# default sizes and 2^18 ... 2^20, prints the table, writes CSV, JSON and an
# SVG plot under build/bench/, and regenerates docs/benchmarks.md, with what
# runs for each slot on this processor (soafft-slots). Where wine
# runs 32-bit programs, the mingw32 build's soafft.dll is timed beside
# libsoafft.so, through fftbench-runner.exe.
#
# BENCH_SIZES=64,1024 scripts/bench.sh: a short sweep, written to build/bench/
# only (docs/ keeps the full one).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BENCH_BUILD_DIR:-build/release}
fftbench=$build/host/fftbench
out=build/bench
mkdir -p "$out" docs
sizes=${BENCH_SIZES:-16..65536,2^18..2^20}

plugins=("$build/plugin/libsoafft.so")
dll_note="The 32-bit Windows DLL was not timed: wine cannot run 32-bit programs here."
if command -v wine >/dev/null 2>&1 && command -v i686-w64-mingw32-g++-win32 >/dev/null 2>&1 &&
   wine --version >/dev/null 2>&1; then
  cmake --preset mingw32 >/dev/null
  cmake --build --preset mingw32 --target soafft fftbench-runner soafft-slots
  # The prefix of the mingw32 tests; prepared once, it says whether wine runs.
  if cmake/wine-run.sh "$PWD/build/mingw32/wine" --prepare; then
    export WINEPREFIX=$PWD/build/mingw32/wine
    plugins+=(build/mingw32/plugin/soafft.dll)
    dll_slots=build/mingw32/plugin/soafft-slots.exe
    dll_note="soafft.dll (mingw32 build) runs through fftbench-runner.exe under $(wine --version)."
  fi
else
  echo "bench: wine cannot run 32-bit programs here; timing libsoafft.so and FFTW only" >&2
fi

# FFTW_PATIENT plans from scratch take about 95 s at 2^18 here and several
# minutes above; the limit keeps a run within a quarter of an hour. Complete
# plans go to the wisdom file ($build/fftw-wisdom.dat), so later runs do not
# plan them again; plans that hit the limit are marked "time-limited" and are
# not kept. `fftbench run --sizes 2^19..2^20 --plan-time-limit 0` once stores
# complete ones.
args=(run "${plugins[@]}" --sizes "$sizes" --plan-time-limit 120
      --csv "$out/fftbench.csv" --json "$out/fftbench.json" --plot "$out/fftbench.svg"
      --markdown "$out/fftbench.md")

"$fftbench" "${args[@]}"

# What runs for each slot, as runEntry chooses it here (describeSlot).
"$build/plugin/soafft-slots" > "$out/slots.txt"
rm -f "$out/slots-dll.txt"
if [ -n "${dll_slots:-}" ]; then cmake/wine-run.sh "$WINEPREFIX" "$dll_slots" | tr -d '\r' > "$out/slots-dll.txt"; fi

if [ -n "${BENCH_SIZES:-}" ]; then
  echo "wrote $out/fftbench.{csv,json,svg,md} and $out/slots*.txt (short sweep; docs/ left as it is)"
  exit 0
fi

cp "$out/fftbench.svg" docs/benchmarks.svg
cpu() { lscpu | sed -n "s/^$1: *//p" | head -1; }
machine="$(cpu 'Model name') (family $(cpu 'CPU family'), model $(cpu 'Model')), $(nproc --all) CPUs"
flags=$(grep -o -w -E 'sse2|avx2|avx512f' /proc/cpuinfo | sort -u | tr '\n' ' ' | sed 's/ $//')
{
  echo "# Benchmarks"
  echo
  echo "Written by \`make bench\` (scripts/bench.sh); do not edit by hand."
  echo
  echo "- Machine: $machine ($flags), $(uname -sr); shared with other work, so figures are noisy."
  echo "- FFTW $(pkg-config --modversion fftw3f) (Debian), single precision, split arrays, out of place, one thread."
  echo "- Date: $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown)."
  echo "- Command: \`fftbench ${args[*]}\` (fftbench is build/release/host/fftbench)"
  echo "- $dll_note"
  echo
  echo "Each entry runs in a child process of its own on arrays between guard pages;"
  echo "\`loops\` is calibrated so that the transforms of one call last at least 20 ms,"
  echo "and the median of 5 calls is the time; what a call does once whatever its"
  echo "\`loops\` (an entry's twiddle table) is timed with loops = 0, taken out, and"
  echo "shown apart as the per-call preparation. After timing, the result is checked against FFTW in double"
  echo "precision: max|X − Xref| / max|Xref| above 1e-4 is a failure and has no speed."
  echo "FFTW_PATIENT planning is limited to 120 s a size: where it was cut short the"
  echo "planning table says \"time-limited\" and FFTW used the best plan it had by then"
  echo "(about a MEASURE plan), so ratios at those sizes are against a weaker FFTW. Full"
  echo "PATIENT planning takes minutes at 2^19 and 2^20; run"
  echo "\`fftbench run --sizes 2^19..2^20 --plan-time-limit 0\` once to store it as wisdom."
  echo
  echo "What runs for each slot of libsoafft.so on this machine (\`soafft-slots\`):"
  echo
  echo '```'
  cat "$out/slots.txt"
  echo '```'
  if [ -s "$out/slots-dll.txt" ]; then
    echo
    echo "And of soafft.dll, under wine:"
    echo
    echo '```'
    cat "$out/slots-dll.txt"
    echo '```'
  fi
  echo
  echo "![GFLOPS against N](benchmarks.svg)"
  echo
  cat "$out/fftbench.md"
} > docs/benchmarks.md
echo "wrote $out/fftbench.{csv,json,svg,md} and docs/benchmarks.md"
