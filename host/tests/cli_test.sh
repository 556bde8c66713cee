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
#  - a bad --offset, --cpu, --plan-jobs, --layout or --plannings, any numeric option out of its range
#    or not finite, an empty list, an unknown --reference, and `compare` of a
#    missing, malformed or foreign JSON file or of anything but a regular
#    file, give one line and status 2; `compare` of two runs gives 0;
#  - an output file or stdout that cannot be written is named on one line,
#    status 3, after the table; a refused run leaves no output file behind.
#  - what an entry prints stays out of fftbench's table and is told in its row;
#  - a process an entry started ends with fftbench, also when fftbench is
#    ended by SIGTERM;
#  - `list` of a library whose constructor crashes: one line, status 2, and
#    the other plug-in listed.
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

# One line and status 2, nothing on stdout: `fftbench ARGS...`, within a
# minute.
one_line_status_2() {
    timeout 60 "$fftbench" "$@" >"$out/stdout" 2>"$out/stderr"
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
# Each numeric option out of its range or not finite, an empty list, an
# unknown reference: one line that names the option and the value.
while read -r option value; do
    named="$option.*$value"
    [ "$value" = "''" ] && value="" named="$option ''"
    one_line_status_2 run "$misbehaving" --no-peer "$option" "$value"
    grep -q -- "$named" "$out/stderr" || fail "$option $value: the line does not name both: $(cat "$out/stderr")"
done <<CASES
--max-error nan
--max-error inf
--max-error -1
--max-error 2
--timeout nan
--timeout 0
--timeout inf
--min-time nan
--min-time inf
--min-time 1e300
--min-time -1
--plan-time-limit nan
--plan-time-limit -1
--repeat 0
--repeat 1e9
--repeat nan
--rounds 0
--rounds 100000
--threads 0
--threads 65
--plan-jobs 1e6
--bound-from nan
--seed -1
--offset nan
--sizes ''
--sizes 2^30
--entries ''
--entries 16
--reference no-such-entry
CASES

# A result that cannot be written: the table still comes first, then one
# line naming the file, and status 3; a plot through a link to a device too.
ln -s /dev/full "$out/full.svg"
for option in "--csv /dev/full" "--json /dev/full" "--markdown /dev/full" "--plot $out/full.svg"; do
    # shellcheck disable=SC2086
    "$fftbench" $good $option >"$out/table" 2>"$out/stderr"
    status=$?
    [ $status -eq 3 ] || fail "$option: status $status, not 3"
    [ "$(grep -c '^fftbench: ' "$out/stderr")" -eq 1 ] &&
        grep -q "^fftbench: $option: not written (No space left on device)$" "$out/stderr" ||
        fail "$option: no one line naming the file: $(cat "$out/stderr")"
    grep -q 'plain DFT .* ok' "$out/table" || fail "$option: no table on stdout"
done
# shellcheck disable=SC2086
"$fftbench" $good >/dev/full 2>"$out/stderr"
status=$?
[ $status -eq 3 ] || fail "stdout full: status $status, not 3"
[ "$(wc -l <"$out/stderr")" -eq 1 ] && grep -q '^fftbench: cannot write the standard output' "$out/stderr" ||
    fail "stdout full: $(cat "$out/stderr")"

# A run refused before it starts leaves no output file behind, and an
# existing one as it was.
echo keep >"$out/kept.csv"
for refused in "--entries 14" "--peer $out/no-such-peer.so" "--reference no-such-entry"; do
    # shellcheck disable=SC2086
    "$fftbench" run "$misbehaving" --sizes 64 --json "$out/new-file.json" --csv "$out/kept.csv" $refused \
        >/dev/null 2>&1
    [ $? -eq 2 ] || fail "$refused: not refused"
    [ ! -e "$out/new-file.json" ] || fail "$refused: left $out/new-file.json behind"
    [ "$(cat "$out/kept.csv")" = keep ] || fail "$refused: changed an existing file"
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
mkfifo "$out/fifo"
# Anything but a regular file is refused unread: a FIFO without a writer
# must not hang compare.
for pair in "$out/old.json $out/missing.json" "$out/broken.json $out/new.json" "$out/old.json $out/foreign.json" \
            "$out $out/new.json" "$out/old.json $out/fifo" "/proc/self/mem $out/new.json" "$out/old.json /dev/null"; do
    # shellcheck disable=SC2086
    one_line_status_2 compare $pair
done

# Slot 9 prints a line on stdout and one on stderr in every call.
"$fftbench" run "$misbehaving" --entries 7,9 --no-peer --sizes 64 --min-time 0.5 --repeat 2 \
    --csv "$out/print.csv" >"$out/table" 2>"$out/stderr"
[ $? -eq 0 ] || fail "printing entry: status not 0"
[ ! -s "$out/stderr" ] || fail "printing entry: stderr got: $(cat "$out/stderr")"
[ "$(grep -c 'misbehaving slot 9' "$out/table")" -eq 1 ] &&
    grep -q '^misbehaving_plugin  *9  *print .*  ok; printed [0-9]* bytes: "misbehaving slot 9 on std' "$out/table" ||
    fail "printing entry: the table is not clean, or the row does not tell: $(cat "$out/table")"
grep -q '^misbehaving_plugin,9,print,64,1,ok,"printed [0-9]* bytes: ""misbehaving slot 9 on std' "$out/print.csv" ||
    fail "printing entry: the CSV row does not tell: $(cat "$out/print.csv")"

# Slot 8 forks a process that sleeps and writes "PID GROUP" to $FFTBENCH_TEST_PIDS.
running() {  # a process there and not a zombie
    [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* (.*) Z ' "/proc/$1/stat"
}
FFTBENCH_TEST_PIDS="$out/pids" "$fftbench" run "$misbehaving" --entries 8 --no-peer --sizes 64 \
    --min-time 0.5 --repeat 2 --timeout 5 >"$out/table" 2>&1
[ $? -eq 0 ] || fail "forking entry: status not 0: $(cat "$out/table")"
grep -q '^misbehaving_plugin  *8  *fork .*  ok$' "$out/table" || fail "forking entry: not ok: $(cat "$out/table")"
[ -s "$out/pids" ] || fail "forking entry: forked nothing"
while read -r pid group; do
    running "$pid" && fail "forking entry: process $pid outlived fftbench" && kill -9 "$pid"
done <"$out/pids"
rm -f "$out/pids"
# The same, timing for ten minutes, ended by SIGTERM once it has forked.
FFTBENCH_TEST_PIDS="$out/pids" "$fftbench" run "$misbehaving" --entries 8 --no-peer --sizes 64 \
    --min-time 600000 --repeat 1 --timeout 600 >/dev/null 2>&1 &
bench=$!
tries=0
while [ ! -s "$out/pids" ] && [ $tries -lt 200 ]; do sleep 0.05; tries=$((tries + 1)); done
kill -TERM $bench
wait $bench
status=$?
[ $status -eq 143 ] || fail "fftbench under SIGTERM: status $status, not 143"
sleep 0.2
if read -r pid group <"$out/pids"; then
    running "$pid" && fail "after SIGTERM: the forked process $pid outlived fftbench" && kill -9 "$pid"
    running "$group" && fail "after SIGTERM: the entry's process $group outlived fftbench" && kill -9 "$group"
else
    fail "under SIGTERM: the entry forked nothing"
fi

# A constructor that dereferences null: its own line, and the other listed.
crashing="$(dirname "$misbehaving")/libcrash_on_load_plugin.so"
"$fftbench" list "$crashing" "$misbehaving" >"$out/stdout" 2>"$out/stderr"
status=$?
[ $status -eq 2 ] || fail "list with a crashing constructor: status $status, not 2"
[ "$(cat "$out/stderr")" = "fftbench: $crashing: SIGSEGV (segmentation fault) while loading and describing it" ] ||
    fail "list with a crashing constructor, stderr: $(cat "$out/stderr")"
grep -q '^creator  fftbench tests$' "$out/stdout" || fail "list with a crashing constructor: the other not listed"

[ $failures -eq 0 ] || exit 1
echo "fftbench command line: all cases passed"
