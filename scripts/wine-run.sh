#!/bin/sh
# Runs a Windows program under Wine as a Japanese Windows would (ANSI code
# page 932), in a private Wine prefix, without a display unless one is given:
#   HOMEPLAN_WINEPREFIX=<folder> scripts/wine-run.sh program.exe args...
#   HOMEPLAN_WINEPREFIX=<folder> scripts/wine-run.sh --start-server | --stop-server
# The prefix is made on first use (wineboot -i, no display needed; it takes
# half a minute) and kept for the next runs. HOMEPLAN_WINE_DISPLAY, when set,
# becomes DISPLAY (for windows under Xvfb); otherwise DISPLAY is unset so that
# nothing waits for an X server.
# Wine links the prefix's Documents, Desktop and the like to $HOME; a home of
# the prefix's own (<prefix>.home, or HOMEPLAN_WINE_HOME when it is made)
# keeps a program's working folder in the documents out of the real home.
set -eu
prefix=${HOMEPLAN_WINEPREFIX:?set HOMEPLAN_WINEPREFIX to the Wine prefix folder}
WINEPREFIX=$prefix
HOME=${HOMEPLAN_WINE_HOME:-$prefix.home}
mkdir -p "$HOME"
export HOME
WINEDEBUG=${HOMEPLAN_WINEDEBUG:--all}
# Wine takes its code pages from the Unix locale (ja_JP.UTF-8 gives 932).
LANG=ja_JP.UTF-8
LC_ALL=ja_JP.UTF-8
# No .NET or HTML engine to install, and no menu entries or file links
# written into the desktop of the home.
WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
export WINEPREFIX WINEDEBUG LANG LC_ALL WINEDLLOVERRIDES
unset DISPLAY WAYLAND_DISPLAY
if [ -n "${HOMEPLAN_WINE_DISPLAY:-}" ]; then
  DISPLAY=$HOMEPLAN_WINE_DISPLAY
  export DISPLAY
fi
wine=$(command -v wine64 || command -v wine || true)
[ -n "$wine" ] || { echo "wine-run: wine is not installed (make packages installs it)" >&2; exit 127; }
# Wine 8 installs the 64-bit loader as /usr/lib/wine/wine64.
[ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
[ -x "$wineserver" ] || wineserver=/usr/lib/wine/wineserver

if [ ! -f "$prefix/.homeplan-ready" ]; then
  mkdir -p "$prefix"
  # One first-time setup at a time for a prefix (ctest may start several).
  (
    flock 9
    if [ ! -f "$prefix/.homeplan-ready" ]; then
      "$wine" wineboot -i >/dev/null 2>&1 || true
      "$wineserver" -w 2>/dev/null || true
      [ -d "$prefix/drive_c/windows" ] || { echo "wine-run: wineboot did not make $prefix" >&2; exit 1; }
      touch "$prefix/.homeplan-ready"
    fi
  ) 9>"$prefix.lock"
fi
# ctest runs each test case as a program of its own; around such a run
# (a fixture of the Wine build tree) the prefix's server and Wine's own
# programs stay up, so that each case does not start them again:
#   wine-run.sh --start-server / --stop-server
# Wine's own programs get no standard output of a test: ctest would wait for
# them to close it.
case "${1:-}" in
  --start-server)
    "$wineserver" -p300 </dev/null >/dev/null 2>&1 || true
    "$wine" cmd /c exit </dev/null >/dev/null 2>&1
    exit 0 ;;
  --stop-server)
    "$wineserver" -k </dev/null >/dev/null 2>&1 || true
    exit 0 ;;
esac
exec "$wine" "$@"
