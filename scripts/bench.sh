#!/usr/bin/env bash
# `make bench`: runs fftbench's default comparison (all entries of
# libsoafft.so beside the ESTIMATE, MEASURE and PATIENT plans of two FFTW
# builds: Debian's, and one built here for this processor by
# scripts/build-fftw.sh, once) over the default sizes and 2^18, on
# staggered arrays (each at its own address modulo 4096); then a sweep from
# 16384 to 2^18 with paged arrays (each in pages of its own, all at one address
# modulo 4096: what a host with page-aligned blocks gets), and a short sweep
# with every array 16 bytes past a 64-byte boundary;
# prints the tables, writes CSV, JSON and SVG under build/bench/, and
# regenerates docs/benchmarks.md. Where wine runs 32-bit programs, the
# mingw32 build's soafft.dll is timed beside libsoafft.so, through
# fftbench-runner.exe; where they run emulated, its results are checked
# and shown without speed. Where wine64 is installed, the mingw64 build's
# soafft.dll (x86-64) is timed too, through fftbench-runner64.exe, natively.
# docs/benchmarks.md also records what runs for each slot on this processor
# (soafft-slots), and the DLL's x86-64 stand-in (preset regs8) timed beside
# the library on each wide backend, in a section of its own, and what each
# phase of the run cost.
#
# BENCH_SIZES=64,1024 scripts/bench.sh: a short sweep (the paged and offset
# sweeps at the same sizes), written to build/bench/ only (docs/ keeps the
# full one).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BENCH_BUILD_DIR:-build/release}
fftbench=$build/host/fftbench
out=build/bench
mkdir -p "$out" docs

# Each phase's start and its wall time, on stderr and in $out/phases.txt
# (docs/benchmarks.md says what a run cost).
: > "$out/phases.txt"
phase_name="" phase_start=$SECONDS
phase() {
  if [ -n "$phase_name" ]; then
    printf '%-64s %5d s\n' "$phase_name" $((SECONDS - phase_start)) >> "$out/phases.txt"
  fi
  phase_name=$1 phase_start=$SECONDS
  [ -z "$1" ] || echo "bench: $1 ($(date -u +%H:%M:%S))" >&2
}
# Not 2^19 or 2^20 by default: FFTW_PATIENT plans 2^19 in about four
# minutes per build on an 8-core EPYC and 2^20 in 11 to 15, more than a
# first run may take, and on such a machine 2^18's arrays already leave the
# core's own caches (BENCH_SIZES adds them).
sizes=${BENCH_SIZES:-16..65536,2^18}

# FFTW built for this processor: once, into the build tree, while the
# library, the DLLs and the stand-in build beside it (its configure alone
# runs two minutes on one CPU); then the peer that carries it inside itself.
phase "builds: FFTW for this processor (once) beside the library, the DLLs and the stand-in"
scripts/build-fftw.sh > "$out/fftw-unavailable.txt" &
fftw_build=$!
cmake --preset release >/dev/null
cmake --build --preset release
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
    # Under an emulator the DLL's rows are checked at every size and carry no speed.
    emulation=$(scripts/i386-emulation.sh)
    if [ -n "$emulation" ]; then
      dll_note="soafft.dll (mingw32 build): every row checked through fftbench-runner.exe under $(wine --version), emulated ($emulation); emulated times are not its speed, so its rows show none. Its cells run on the CPUs other than the timing one, three at once, while the timed cells run on it."
    fi
  fi
else
  echo "bench: wine cannot run 32-bit programs here; not timing the 32-bit DLL" >&2
fi

# The 64-bit DLL, under wine64 on the processor. Its prefix is a 64-bit one,
# which runs the 32-bit runner too: with both DLLs in the run it serves both.
dll64_note="The 64-bit Windows DLL was not timed: wine64 is not installed."
wine64=$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || true)
if [ -n "$wine64" ] && command -v x86_64-w64-mingw32-g++-win32 >/dev/null 2>&1; then
  cmake --preset mingw64 >/dev/null
  cmake --build --preset mingw64 --target soafft fftbench-runner soafft-slots
  if cmake/wine-run.sh --win64 "$PWD/build/mingw64/wine" --prepare; then
    dll32_prefix=${WINEPREFIX:-}
    export WINEPREFIX=$PWD/build/mingw64/wine
    plugins+=(build/mingw64/plugin/soafft.dll)
    dll64_slots=build/mingw64/plugin/soafft-slots.exe
    dll64_note="soafft.dll (x86-64; mingw64 build) runs through fftbench-runner64.exe under $("$wine64" --version) (wine64), on the processor: its times are its speed."
  fi
else
  echo "bench: wine64 is not installed; not timing the 64-bit DLL" >&2
fi

# The 32-bit DLL's stand-in (below), where there is a wide backend to run it on.
regs8_isas=()
for isa in avx512 avx2; do
  flag=${isa/avx512/avx512f}
  grep -q -w "$flag" /proc/cpuinfo && regs8_isas+=("$isa")
done
if [ ${#regs8_isas[@]} -gt 0 ]; then
  cmake --preset regs8 >/dev/null
  cmake --build --preset regs8 --target soafft
fi

fftw_note="FFTW built here: none (not built)."
if wait "$fftw_build"; then
  cmake --preset release -DSOAFFT_FFTW_NATIVE_DIR="$PWD/build/fftw-native/install" >/dev/null
  cmake --build --preset release --target fftwpeer-native fftbench
  fftw_note="FFTW built here by scripts/build-fftw.sh from Debian's source package: $(sed -n 's/^configure=//p' build/fftw-native/install/soafft-build.txt)."
else
  reason=$(cat "$out/fftw-unavailable.txt")
  echo "bench: FFTW for this processor cannot be built here ($reason); running with Debian's FFTW only" >&2
  fftw_note="FFTW built here: none ($reason); Debian's FFTW only."
fi

# FFTW_PATIENT plans from scratch take minutes at 2^18 and 2^19. fftbench
# plans them all before timing anything, one per CPU at once, and keeps the
# complete ones in each build's wisdom file ($build/fftw-wisdom.dat and
# fftw-wisdom-native.dat), so later runs do not plan them again; a plan that
# hits the limit is marked "time-limited" in every output, kept out of every
# summary, and not stored, so the next run plans it again.
plan_limit=${BENCH_PLAN_TIME_LIMIT:-600}
# Every timed run on one core (BENCH_CPU, the last one unless told), so that
# no measurement moves between cores; three rounds over the entries of each
# size, so that an entry and FFTW are timed close together and the rounds'
# spread shows what the machine did meanwhile (fftbench compare uses it).
bench_cpu=${BENCH_CPU:-$(( $(nproc) - 1 ))}
timing=(--cpu "$bench_cpu" --rounds 3 --repeat 3 --plan-time-limit "$plan_limit")
offset_sizes=${BENCH_SIZES:-64,1024,16384,65536}
paged_sizes=${BENCH_SIZES:-16384..65536,2^18}
# The reference plans from 16384 to 65536, where one planning may give a
# plan far slower than the next, first and alone: three plannings each from
# empty wisdom, one after another on the timing core, the fastest plan kept.
# Then every other plan of the three sweeps at once, the main sweep's
# repeated plans now from wisdom. FFTW's wisdom tells problems apart by the
# distance between the real and imaginary arrays too, so the paged and
# offset sweeps have plans of their own, planned once. Large plannings side
# by side slow each other down (on an 8-core EPYC under load a 2^18
# planning took 100-130 s alone and 280-370 s beside eleven others), so
# seven plan at a time in all.
phase "planning FFTW_PATIENT 16384-65536 (three times each, CPU $bench_cpu)"
"$fftbench" run --plan-only --sizes "${BENCH_SIZES:-16384..65536}" --cpu "$bench_cpu" \
  --plan-time-limit "$plan_limit" 2>&1 | tee "$out/planning.log"
# What the plannings gave, kept until plannings are made again (later runs
# take the plans from wisdom).
if grep -q ' plannings, ' "$out/planning.log"; then
  { echo "Planned $(date -u '+%Y-%m-%d %H:%M UTC'), CPU $bench_cpu:"; grep ' plannings, ' "$out/planning.log"; } \
    > "$out/plannings.txt"
fi
phase "planning the other FFTW_PATIENT plans"
"$fftbench" run --plan-only --sizes "$offset_sizes" --offset 16 --plannings 1 --plan-jobs 1 \
  --plan-time-limit "$plan_limit" &
offset_planning=$!
"$fftbench" run --plan-only --sizes "$paged_sizes" --layout paged --plannings 1 --plan-jobs 2 \
  --plan-time-limit "$plan_limit" &
paged_planning=$!
"$fftbench" run --plan-only --sizes "$sizes" --cpu "$bench_cpu" --plan-jobs 4 --plan-time-limit "$plan_limit"
wait "$offset_planning" "$paged_planning"

phase "main sweep"
args=(run "${plugins[@]}" --sizes "$sizes" "${timing[@]}"
      --csv "$out/fftbench.csv" --json "$out/fftbench.json" --plot "$out/fftbench.svg"
      --markdown "$out/fftbench.md")
"$fftbench" "${args[@]}"

# How FFTW and the entries react to a host's page-aligned arrays. An
# emulated DLL's rows carry no speed; the main sweep has checked them, so
# the paged and offset sweeps leave them out.
sweep_plugins=("${plugins[@]}")
if [ -n "${emulation:-}" ]; then
  sweep_plugins=()
  for p in "${plugins[@]}"; do [ "$p" = build/mingw32/plugin/soafft.dll ] || sweep_plugins+=("$p"); done
fi
phase "paged sweep"
paged_args=(run "${sweep_plugins[@]}" --sizes "$paged_sizes" --layout paged "${timing[@]}"
            --csv "$out/fftbench-paged.csv" --json "$out/fftbench-paged.json"
            --plot "$out/fftbench-paged.svg" --markdown "$out/fftbench-paged.md")
"$fftbench" "${paged_args[@]}"

# The speed a host with 16-byte aligned arrays gets (a 64-bit Windows heap).
phase "offset sweep"
offset_args=(run "${sweep_plugins[@]}" --sizes "$offset_sizes" --offset 16 "${timing[@]}"
             --csv "$out/fftbench-offset16.csv" --json "$out/fftbench-offset16.json"
             --markdown "$out/fftbench-offset16.md")
"$fftbench" "${offset_args[@]}"

# The 32-bit DLL's code and register budget, built for x86-64 (preset regs8,
# libsoafft-regs8.so): timed natively beside the library on each wide
# backend the processor has, in one run per backend, as the ratio of their
# times. It is a stand-in, never the DLL (README.md says what it lacks).
regs8_sizes=${BENCH_SIZES:-256,1024,4096,16384,65536,2^18}
rm -f "$out"/fftbench-regs8-*.json
if [ ${#regs8_isas[@]} -gt 0 ]; then
  phase "the stand-in's sweeps"
  for isa in "${regs8_isas[@]}"; do
    regs8_args=(run "$build/plugin/libsoafft.so" build/regs8/plugin/libsoafft-regs8.so
                --sizes "$regs8_sizes" --no-peer "${timing[@]}" --json "$out/fftbench-regs8-$isa.json")
    SOAFFT_ISA=$isa "$fftbench" "${regs8_args[@]}"
  done
fi

# What runs for each slot, as runEntry chooses it here (describeSlot).
phase "what runs for each slot"
"$build/plugin/soafft-slots" > "$out/slots.txt"
rm -f "$out/slots-dll.txt"
rm -f "$out/slots-dll64.txt"
if [ -n "${dll_slots:-}" ]; then
  cmake/wine-run.sh "${dll32_prefix:-$WINEPREFIX}" "$dll_slots" | tr -d '\r' > "$out/slots-dll.txt"
fi
if [ -n "${dll64_slots:-}" ]; then
  cmake/wine-run.sh --win64 "$PWD/build/mingw64/wine" "$dll64_slots" | tr -d '\r' > "$out/slots-dll64.txt"
fi

phase ""
if [ -n "${BENCH_SIZES:-}" ]; then
  echo "wrote $out/fftbench.{csv,json,svg,md}, $out/fftbench-paged.{csv,json,svg,md}, $out/fftbench-offset16.{csv,json,md} and $out/slots*.txt (short sweep; docs/ left as it is)"
  exit 0
fi

cp "$out/fftbench.svg" docs/benchmarks.svg
cp "$out/fftbench-paged.svg" docs/benchmarks-paged.svg
cpu() { lscpu | sed -n "s/^$1: *//p" | head -1; }
machine="$(cpu 'Model name') (family $(cpu 'CPU family'), model $(cpu 'Model')), $(nproc --all) CPUs"
flags=$(grep -o -w -E 'sse2|avx2|avx512f' /proc/cpuinfo | sort -u | tr '\n' ' ' | sed 's/ $//')
{
  echo "# Benchmarks"
  echo
  echo "Written by \`make bench\` (scripts/bench.sh); do not edit by hand."
  echo
  echo "- Machine: $machine ($flags), $(uname -sr); shared with other work, so figures are noisy."
  echo "- FFTW $(pkg-config --modversion fftw3f) twice, single precision, split arrays, out of place, one thread: Debian's package, and $fftw_note"
  echo "- Date: $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown)."
  echo "- Commands: \`fftbench ${args[*]}\`, then \`fftbench ${paged_args[*]}\`, then \`fftbench ${offset_args[*]}\` (fftbench is build/release/host/fftbench)"
  echo "- $dll_note"
  echo "- $dll64_note"
  echo
  echo "Each entry runs in a child process of its own on arrays between guard pages"
  echo "(staggered: each of the six arrays at its own address modulo 4096, 640 bytes"
  echo "apart, unless the section says paged),"
  echo "pinned to CPU $bench_cpu, in three rounds over the entries of each size;"
  echo "\`loops\` is calibrated so that the transforms of one call last at least 20 ms,"
  echo "a round's time is the median of 3 calls, and the time shown is the median of"
  echo "the rounds (the JSON keeps each round's); what a call does once whatever its"
  echo "\`loops\` (an entry's twiddle table) is timed with loops = 0, taken out, and"
  echo "shown apart as the per-call preparation. After timing, the result is checked against FFTW in double"
  echo "precision: max|X − Xref| / max|Xref| above 1e-4 is a failure and has no speed."
  echo "Ratios are against the strongest FFTW_PATIENT plan of the run at each size"
  echo "(the faster of the two builds, complete plans first); the ratio table names it for each size."
  echo "FFTW_PATIENT plans are made before anything is timed, and their planning is"
  echo "limited to $plan_limit s a size: a plan cut short is marked \"(time-limited)\""
  echo "wherever it or a ratio to it appears, and a later \`make bench\` plans it again"
  echo "(complete plans are kept as wisdom, per build). From 16384 to 65536, where two"
  echo "plannings of one size can give plans of quite different speed, each build's plan"
  echo "is planned three times from empty wisdom, one planning after another on CPU"
  echo "$bench_cpu while nothing else plans, and the plan that runs fastest on the run's"
  echo "arrays is kept; the other plans are planned once, several at once."
  if [ -s "$out/plannings.txt" ]; then
    echo
    echo "What the repeated plannings gave (GFLOPS of the slowest and the fastest plan):"
    echo
    echo '```'
    sed 's/^fftbench: //' "$out/plannings.txt"
    echo '```'
  fi
  echo
  echo "What runs for each slot of libsoafft.so on this machine (\`soafft-slots\`):"
  echo
  echo '```'
  cat "$out/slots.txt"
  echo '```'
  if [ -s "$out/slots-dll.txt" ]; then
    echo
    echo "Of soafft.dll (i386), under wine:"
    echo
    echo '```'
    cat "$out/slots-dll.txt"
    echo '```'
  fi
  if [ -s "$out/slots-dll64.txt" ]; then
    echo
    echo "Of soafft.dll (x86-64), under wine64:"
    echo
    echo '```'
    cat "$out/slots-dll64.txt"
    echo '```'
  fi
  echo
  echo "![GFLOPS against N](benchmarks.svg)"
  echo
  cat "$out/fftbench.md"
  echo "## Paged arrays"
  echo
  echo "What a host that gives every array page-aligned blocks of its own gets (\`--layout paged\`):"
  echo "from N = 1024 every array then starts at one address modulo 4096, so the real and"
  echo "imaginary parts of a point alias in the L1 cache's sets and in the processor's"
  echo "store-to-load checks. The ratios are against the strongest FFTW_PATIENT plan on"
  echo "these arrays, planned once for each size."
  echo "The 32-bit DLL's rows appear here only where it runs at its speed."
  echo
  echo "![GFLOPS against N, paged arrays](benchmarks-paged.svg)"
  echo
  sed 's/^### /#### /' "$out/fftbench-paged.md"
  echo "## Arrays 16 bytes past a 64-byte boundary"
  echo
  echo "What a host whose heap gives 16-byte alignment gets: every array of every entry"
  echo "and of FFTW starts 16 bytes past a 64-byte boundary (\`--offset 16\`), the arrays"
  echo "staggered as in the main sweep; these plans are planned once for each size."
  echo "The 32-bit DLL's rows appear here only where it runs at its speed."
  echo
  sed 's/^### /#### /' "$out/fftbench-offset16.md"
  if [ ${#regs8_isas[@]} -gt 0 ]; then
    echo
    echo "## The 32-bit DLL's code and register budget, built for x86-64"
    echo
    echo "The DLL cannot be timed here (32-bit code runs only emulated). Its stand-in,"
    echo "\`libsoafft-regs8.so\` (preset \`regs8\`, labelled \`soafft-regs8\`), is the x86-64"
    echo "library built with vector registers 8–31 reserved, running the DLL's backends and"
    echo "schedules; it still has 16 general registers, the x86-64 calling convention and"
    echo "16-byte stack alignment, so it is not the DLL. Each table is one run of both"
    echo "libraries with \`SOAFFT_ISA\` set to the backend (\`--no-peer\`, same CPU and rounds"
    echo "as above): the stand-in's time ÷ the library's, per entry and N."
    for isa in "${regs8_isas[@]}"; do
      echo
      echo "### Backend $isa"
      echo
      echo "\`SOAFFT_ISA=$isa fftbench run build/release/plugin/libsoafft.so build/regs8/plugin/libsoafft-regs8.so --sizes $regs8_sizes --no-peer ${timing[*]}\`"
      echo
      scripts/stand-in-ratios.sh "$out/fftbench-regs8-$isa.json"
    done
  fi
  echo
  echo "## What this run cost"
  echo
  echo "Wall time of each phase of \`scripts/bench.sh\` (\`make bench\` less its package"
  echo "check; the builds are incremental and the plannings come from wisdom where an"
  echo "earlier run left them):"
  echo
  echo '```'
  cat "$out/phases.txt"
  echo '```'
} > docs/benchmarks.md
echo "wrote $out/fftbench.{csv,json,svg,md} and docs/benchmarks.md"
