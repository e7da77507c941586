#!/bin/sh
# Makes the Windows installer homeplan-setup.exe with NSIS (Debian's
# makensis) from the Windows build folder:
#   scripts/make-installer.sh build/windows
set -eu
build=${1:?the Windows build folder (with homeplan.exe and dataconv.exe)}
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
for exe in homeplan.exe dataconv.exe; do
  [ -f "$build/$exe" ] || { echo "make-installer: no $exe in $build" >&2; exit 1; }
done
command -v makensis >/dev/null 2>&1 || { echo "make-installer: makensis is missing (make packages installs nsis)" >&2; exit 1; }
makensis -V2 -DBUILD_DIR="$build" -DSOURCE_DIR="$here" -DOUT_FILE="$build/homeplan-setup.exe" \
  "$here/installer/homeplan.nsi"
echo "make-installer: $build/homeplan-setup.exe ($(du -h "$build/homeplan-setup.exe" | cut -f1))"
