#!/usr/bin/env bash
# Runs every benchmark executable built into this folder.
set -euo pipefail
cd "$(dirname "$0")"
status=0
for b in ./bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  case "$b" in *.sh) continue ;; esac
  echo "== $b"
  "$b" --benchmark_counters_tabular=true || status=1
done
exit $status
