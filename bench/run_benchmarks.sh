#!/usr/bin/env bash
# Runs the goal ratios (bench_pairs: whole processes in interleaved pairs),
# then every other benchmark executable built into this folder.
# BENCH_PAIRS sets the number of pairs (default 9); BENCH_ONLY=pairs stops
# after the ratios.
set -euo pipefail
cd "$(dirname "$0")"
status=0
echo "== ./bench_pairs"
./bench_pairs --pairs "${BENCH_PAIRS:-9}" || status=1
[ "${BENCH_ONLY:-}" = pairs ] && exit $status
for b in ./bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  case "$b" in *.sh | ./bench_pairs) continue ;; esac
  echo "== $b"
  "$b" --benchmark_counters_tabular=true || status=1
done
exit $status
