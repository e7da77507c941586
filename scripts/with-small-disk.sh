#!/bin/sh
# Runs a command with a small drive to fill:
#   scripts/with-small-disk.sh KB COMMAND...
# As root, a tmpfs of KB kilobytes is mounted for the run and its folder is
# given to the command in HOMEPLAN_SMALL_DISK, the way a Windows program under
# Wine sees it (Z:\...). Without root nothing is mounted and the command runs
# without it (the tests that need it say they skipped).
set -eu
kb=${1:?the size of the drive in KB}
shift
dir=""
if [ "$(id -u)" = 0 ]; then
  dir=$(mktemp -d "${TMPDIR:-/tmp}/homeplan-small-disk.XXXXXX")
  if mount -t tmpfs -o "size=${kb}k" tmpfs "$dir" 2> /dev/null; then
    HOMEPLAN_SMALL_DISK="Z:$(printf '%s' "$dir" | tr / '\\')"
    export HOMEPLAN_SMALL_DISK
  else
    rmdir "$dir"
    dir=""
  fi
fi
status=0
"$@" || status=$?
if [ -n "$dir" ]; then
  umount -l "$dir" 2> /dev/null || true
  rmdir "$dir" 2> /dev/null || true
fi
exit $status
