#!/usr/bin/env bash
# stand-in-ratios.sh RUN.json: a Markdown table of the DLL's x86-64 stand-in
# (plug-in soafft-regs8, preset regs8) against the x86-64 library (soafft),
# both timed in the one fftbench run: for each entry and size, the
# stand-in's time ÷ the library's (medians of the rounds); "–" where either
# has no checked time.
set -euo pipefail
jq -r '
  def two: (. * 100 | round) as $c
    | "\($c / 100 | floor).\($c % 100 | tostring | if length == 1 then "0" + . else . end)";
  def fmtn: if . >= 262144 and (. | log2 | floor) == (. | log2) then "2^\(. | log2 | floor)" else "\(.)" end;
  [.results[] | select(.plugin == "soafft" or .plugin == "soafft-regs8")] as $rows
  | ($rows | map(.n) | unique) as $ns
  | ($rows | map(select(.plugin == "soafft")) | map({slot, entry}) | unique_by(.slot)) as $entries
  | def time($p; $s; $n): ($rows[] | select(.plugin == $p and .slot == $s and .n == $n and .status == "ok") | .ns_median) // null;
    "| entry | " + ($ns | map(fmtn) | join(" | ")) + " |",
    "|---|" + ($ns | map("---:") | join("|")) + "|",
    ($entries[] | . as $e
     | "| \($e.slot) \($e.entry) | "
       + ($ns | map(. as $n | [time("soafft-regs8"; $e.slot; $n), time("soafft"; $e.slot; $n)]
                    | if .[0] and .[1] then (.[0] / .[1] | two) else "–" end)
          | join(" | ")) + " |")
' "$1"
