#!/usr/bin/env bash
# Runs every fuzz target built into the current folder for FUZZ_SECONDS
# seconds each (first argument, or the environment, default 60). Each keeps
# its corpus in corpus/<target>; crashes are written to crashes/.
set -euo pipefail
seconds="${1:-${FUZZ_SECONDS:-60}}"
mkdir -p crashes
status=0
found=0
for f in ./fuzz_*; do
  [ -f "$f" ] && [ -x "$f" ] || continue
  found=1
  name="$(basename "$f")"
  mkdir -p "corpus/$name"
  echo "== $name ($seconds s)"
  "$f" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="crashes/$name-" \
       "corpus/$name" || status=1
done
if [ "$found" = 0 ]; then
  echo "no fuzz targets here; build them with: cmake --build build/fuzz --target fuzzers" >&2
  exit 1
fi
exit $status
