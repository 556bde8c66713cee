#!/bin/sh
# cli_test.sh FFTBENCH MISBEHAVING_PLUGIN RUNNER
#
# fftbench as a user runs it:
#  - a bad output path ends the run with status 2 and one line, before any
#    timing (the entry timed would hang for ten minutes);
#  - the progress line goes to a terminal on stderr, never to a redirected
#    stdout, and nothing extra is printed when stderr is no terminal;
#  - a 32-bit Windows plug-in that cannot be run here gets one line on
#    stderr and the rest of the run goes on;
#  - --plan-only plans into the wisdom file and times nothing;
#  - a bad --offset, --cpu, --plan-jobs, --layout or --plannings, and `compare` of a missing, malformed or foreign JSON
#    file, give one line and status 2; `compare` of two runs gives 0.
set -u
fftbench=$1 misbehaving=$2 runner=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# A slot that hangs: only a run that stops before timing comes back.
hang="run $misbehaving --entries 2 --no-peer --sizes 64 --timeout 600"
for option in "--csv /no/such/dir/x.csv" "--json /no/such/dir/x.json" \
              "--markdown /no/such/dir/x.md" "--plot /no/such/dir/x.svg" "--plot $out/x.gif"; do
    # shellcheck disable=SC2086
    "$fftbench" $hang $option >"$out/stdout" 2>"$out/stderr"
    status=$?
    [ $status -eq 2 ] || fail "$option: status $status, not 2"
    [ "$(wc -l <"$out/stderr")" -eq 1 ] || fail "$option: stderr is not one line: $(cat "$out/stderr")"
    grep -q "^fftbench: ${option%% *} " "$out/stderr" || fail "$option: stderr does not name the option: $(cat "$out/stderr")"
    [ ! -s "$out/stdout" ] || fail "$option: something was printed on stdout"
done

good="run $misbehaving --entries 7 --no-peer --sizes 64,128 --min-time 0.5 --repeat 2"
if command -v script >/dev/null 2>&1; then
    # stderr a terminal (script's pseudo-terminal), stdout a file.
    script -q -e -c "'$fftbench' $good >'$out/table'" "$out/terminal" >/dev/null
    status=$?
    [ $status -eq 0 ] || fail "under a terminal: status $status"
    grep -q 'plain DFT' "$out/table" || fail "under a terminal: no table on stdout"
    if LC_ALL=C grep -q "$(printf '[\r\033]')" "$out/table"; then
        fail "progress reached the redirected stdout"
    fi
    grep -q '\[2/2\] N = 128  misbehaving_plugin #7 plain DFT' "$out/terminal" ||
        fail "no progress line on the terminal: $(cat -v "$out/terminal")"
    LC_ALL=C grep -q "$(printf '\r\033\\[K')" "$out/terminal" || fail "progress line is not redrawn in place"
else
    echo "progress on a terminal not tested: no 'script' command (util-linux)"
fi

# shellcheck disable=SC2086
"$fftbench" $good >"$out/table" 2>"$out/stderr"
[ $? -eq 0 ] || fail "without a terminal: run failed"
[ ! -s "$out/stderr" ] || fail "without a terminal, stderr got: $(cat -v "$out/stderr")"

# A Windows DLL's headers, nothing behind them; no wine on PATH.
dll="$out/fake.dll"
head -c 256 /dev/zero >"$dll"
printf 'MZ' | dd of="$dll" conv=notrunc status=none
printf '\200' | dd of="$dll" bs=1 seek=60 conv=notrunc status=none
printf 'PE\000\000\114\001' | dd of="$dll" bs=1 seek=128 conv=notrunc status=none
printf '\013\001' | dd of="$dll" bs=1 seek=152 conv=notrunc status=none
# shellcheck disable=SC2086
PATH=/nonexistent FFTBENCH_RUNNER=$runner "$fftbench" run "$dll" $misbehaving --entries 7 --no-peer \
    --sizes 64 --min-time 0.5 --repeat 2 >"$out/table" 2>"$out/stderr"
status=$?
[ $status -eq 0 ] || fail "with a DLL that cannot run: status $status"
[ "$(wc -l <"$out/stderr")" -eq 1 ] && grep -q 'fake.dll: a 32-bit Windows plug-in, but wine is not installed; skipped' "$out/stderr" ||
    fail "with a DLL that cannot run, stderr: $(cat "$out/stderr")"
grep -q 'plain DFT .* ok' "$out/table" || fail "the run did not go on without the DLL: $(cat "$out/table")"

# One line and status 2, nothing on stdout: `fftbench ARGS...`.
one_line_status_2() {
    "$fftbench" "$@" >"$out/stdout" 2>"$out/stderr"
    status=$?
    [ $status -eq 2 ] || fail "$*: status $status, not 2"
    [ "$(wc -l <"$out/stderr")" -eq 1 ] || fail "$*: stderr is not one line: $(cat "$out/stderr")"
    [ ! -s "$out/stdout" ] || fail "$*: something was printed on stdout"
}
for offset in 3 -16 64 abc ""; do
    one_line_status_2 run "$misbehaving" --entries 2 --no-peer --sizes 64 --timeout 600 --offset "$offset"
done
for option in "--cpu -1" "--cpu 100000" "--cpu x" "--plan-jobs 0" "--plan-only --no-wisdom" \
              "--plan-only --json $out/x.json" "--layout diagonal" "--plannings 0"; do
    # shellcheck disable=SC2086
    one_line_status_2 run "$misbehaving" --entries 2 --no-peer --sizes 64 --timeout 600 $option
done

# --plan-only: FFTW's plans into the wisdom file (both sizes), nothing timed.
"$fftbench" run "$misbehaving" --entries 7 --sizes 64,128 --plan-only --plan-jobs 2 \
    --wisdom "$out/wisdom.dat" >"$out/stdout" 2>"$out/stderr"
[ $? -eq 0 ] || fail "--plan-only: status not 0: $(cat "$out/stderr")"
[ ! -s "$out/stdout" ] || fail "--plan-only printed a table: $(cat "$out/stdout")"
grep -q '^fftbench: planned [0-9]* ahead$' "$out/stderr" || fail "--plan-only: no end line: $(cat "$out/stderr")"
[ -s "$out/wisdom.dat" ] || fail "--plan-only: no wisdom file"

# shellcheck disable=SC2086
"$fftbench" $good --json "$out/old.json" >/dev/null 2>&1 &&
"$fftbench" $good --offset 16 --layout paged --json "$out/new.json" >/dev/null 2>&1 || fail "runs for compare failed"
"$fftbench" compare "$out/old.json" "$out/new.json" >"$out/compare" 2>"$out/stderr"
[ $? -eq 0 ] || fail "compare of two runs: status not 0: $(cat "$out/stderr")"
grep -q '^runs differ in offset bytes: 0 | 16$' "$out/compare" || fail "compare: offset difference not told: $(cat "$out/compare")"
grep -q '^runs differ in array layout: staggered | paged$' "$out/compare" || fail "compare: layout difference not told: $(cat "$out/compare")"
grep -q 'misbehaving_plugin  *7  *plain DFT  *128 ' "$out/compare" || fail "compare: no row for slot 7 at 128: $(cat "$out/compare")"
printf '{"results": [' >"$out/broken.json"
echo '{"results": []}' >"$out/foreign.json"
for pair in "$out/old.json $out/missing.json" "$out/broken.json $out/new.json" "$out/old.json $out/foreign.json"; do
    # shellcheck disable=SC2086
    one_line_status_2 compare $pair
done

[ $failures -eq 0 ] || exit 1
echo "fftbench command line: all cases passed"
