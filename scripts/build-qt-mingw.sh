#!/bin/sh
# Builds a static Qt for 64-bit Windows (x86_64-w64-mingw32) from Debian's
# qt6-base source, once, into a cache outside the clone:
#   ${HOMEPLAN_QT_MINGW:-$HOME/.cache/homeplan/qt6-mingw-6.4.2}
# A finished cache holds the file .homeplan-complete and is reused as is; an
# interrupted build continues where it stopped (the build folder is kept next
# to the cache until the install has succeeded).
#
# Needs: root or sudo for apt-get (a deb-src entry and the packages are added
# when missing), about 3 GB in the cache folder while building, 116 MB after.
# Environment: HOMEPLAN_QT_JOBS (default 2; make qt-mingw gives it every core),
# HOMEPLAN_QT_MINGW (the prefix). Measured cold: 3.5 minutes with 10 jobs on
# 15 cores (20 s configuring, 184 s building 1,222 steps, 116 MB installed).
set -eu

QT_VERSION=6.4.2
PREFIX=${HOMEPLAN_QT_MINGW:-$HOME/.cache/homeplan/qt6-mingw-$QT_VERSION}
WORK=$PREFIX.work
JOBS=${HOMEPLAN_QT_JOBS:-2}
HERE=$(cd "$(dirname "$0")/.." && pwd)
TOOLCHAIN=$HERE/cmake/mingw-w64-x86_64.cmake
STAMP=$PREFIX/.homeplan-complete

log() { printf '%s build-qt-mingw: %s\n' "$(date -u +%H:%M:%S)" "$*"; }

if [ -e "$STAMP" ]; then
  log "static Qt for Windows is ready in $PREFIX"
  exit 0
fi

if [ "$(id -u)" = 0 ]; then SUDO=""; else SUDO=sudo; fi

# The Debian packages the build needs: the cross compiler, Qt's host tools
# (moc, rcc, uic of the same version), cmake/ninja, and dpkg-dev for
# apt-get source.
need=""
command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || need="$need g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix"
command -v x86_64-w64-mingw32-windres >/dev/null 2>&1 || need="$need binutils-mingw-w64-x86-64"
command -v ninja >/dev/null 2>&1 || need="$need ninja-build"
command -v cmake >/dev/null 2>&1 || need="$need cmake"
command -v dpkg-source >/dev/null 2>&1 || need="$need dpkg-dev"
[ -x /usr/lib/qt6/libexec/moc ] || need="$need qt6-base-dev qt6-base-dev-tools"
if [ -n "$need" ]; then
  log "installing:$need"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $need
fi

host_version=$(dpkg-query -W -f '${Version}' qt6-base-dev-tools 2>/dev/null || true)
case "$host_version" in
  "$QT_VERSION"*) ;;
  *) echo "build-qt-mingw: Debian's Qt host tools are '$host_version', not $QT_VERSION" >&2; exit 1 ;;
esac

mkdir -p "$WORK"
SRC=$WORK/qt6-base-$QT_VERSION
if [ ! -f "$SRC/.homeplan-unpacked" ]; then
  # apt-get source needs a deb-src entry for the suite the binaries come from.
  if ! apt-get source --print-uris qt6-base >/dev/null 2>&1 \
     || [ -z "$(apt-get source --print-uris qt6-base 2>/dev/null | grep -i "qt6-base.*orig")" ]; then
    log "adding a deb-src entry for Debian's main suite"
    suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$suite" "$suite" | $SUDO tee /etc/apt/sources.list.d/homeplan-deb-src.sources >/dev/null
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  fi
  log "fetching Debian's qt6-base source"
  rm -rf "$WORK/fetch"
  mkdir -p "$WORK/fetch"
  (cd "$WORK/fetch" && apt-get source -qq "qt6-base=$host_version" >/dev/null 2>&1 \
     || apt-get source -qq qt6-base)
  dir=$(find "$WORK/fetch" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
  [ -n "$dir" ] || { echo "build-qt-mingw: apt-get source gave no qt6-base folder" >&2; exit 1; }
  rm -rf "$SRC"
  mv "$dir" "$SRC"
  rm -rf "$WORK/fetch"
  touch "$SRC/.homeplan-unpacked"
fi

BUILD=$WORK/build
if [ ! -f "$BUILD/build.ninja" ]; then
  log "configuring (static, Core/Gui/Widgets/PrintSupport for x86_64-w64-mingw32)"
  rm -rf "$BUILD"
  mkdir -p "$BUILD"
  # tabletevent: Debian's source lacks the tablet header the Windows platform
  # plugin includes. OpenGL stays at its default (dynamic, nothing needed at
  # build time): with it off the Windows platform plugin of 6.4.2 does not
  # compile.
  cmake -S "$SRC" -B "$BUILD" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=OFF \
    -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_tabletevent=OFF \
    -DFEATURE_testlib=ON -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    > "$WORK/configure.log" 2>&1 \
    || { tail -n 40 "$WORK/configure.log" >&2; rm -f "$BUILD/build.ninja"; exit 1; }
fi

log "building with $JOBS jobs (log: $WORK/build.log)"
start=$(date +%s)
cmake --build "$BUILD" -j "$JOBS" >> "$WORK/build.log" 2>&1 \
  || { tail -n 40 "$WORK/build.log" >&2; exit 1; }
log "built in $(( $(date +%s) - start )) s"

cmake --install "$BUILD" > "$WORK/install.log" 2>&1 \
  || { tail -n 40 "$WORK/install.log" >&2; exit 1; }
[ -x "$PREFIX/bin/qt-cmake" ] || { echo "build-qt-mingw: no qt-cmake in $PREFIX/bin" >&2; exit 1; }
touch "$STAMP"
log "installed $(du -sh "$PREFIX" | cut -f1) into $PREFIX"
# The source and build folders are only needed again for a rebuild.
rm -rf "$WORK"
