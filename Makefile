# make run   : install what is missing, build homeplan and dataconv, start homeplan on build/demo
# make test  : install what is missing, build, run every test (ctest)
# make bench : build and run the benchmarks
# make fuzz  : build the fuzz targets with clang and run each briefly
# make windows: homeplan.exe, dataconv.exe and the installer homeplan-setup.exe
#               (builds a static Qt for Windows once, into ~/.cache/homeplan)
# make test-wine: the core's tests built for Windows and run under Wine
# make format: apply .clang-format
# make format-check: fail when a source file is not formatted (make test runs it)

# The build trees are those of CMakePresets.json (cmake --preset linux, asan,
# wine, windows, fuzz configure them by hand alike); these name their folders.
BUILD      := build
ASAN_BUILD := build/asan
WINE_BUILD := build/wine
WIN_BUILD  := build/windows
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
# The static Qt for Windows that scripts/build-qt-mingw.sh builds and reuses.
QT_MINGW   ?= $(HOME)/.cache/homeplan/qt6-mingw-6.4.2
CMAKE_ARGS ?=
# The CI build treats compiler warnings as errors.
ifneq ($(CI),)
CMAKE_ARGS += -DHOMEPLAN_WERROR=ON
endif

DEB_PACKAGES := cmake g++ make pkg-config ccache qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev \
                fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core poppler-utils qt6-translations-l10n clang-format \
                g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
                wine wine64 locales nsis xvfb xauth ninja-build dpkg-dev
# Files whose presence shows that the packages above are installed.
DEB_MARKERS  := /usr/lib/x86_64-linux-gnu/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake \
                /usr/include/gtest/gtest.h /usr/include/benchmark/benchmark.h \
                /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf \
                /usr/share/fonts/opentype/ipafont-mincho/ipamp.ttf /usr/bin/pdftotext \
                /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
                /usr/share/qt6/translations/qtbase_ja.qm /usr/bin/clang-format \
                /usr/bin/x86_64-w64-mingw32-g++-posix /usr/lib/wine/wine64 \
                /usr/share/i18n/locales/ja_JP /usr/bin/makensis /usr/bin/Xvfb /usr/bin/ninja \
                /usr/bin/dpkg-source

.PHONY: all deps packages configure build run test test-core-sanitized test-wine test-windows \
        windows windows-programs qt-mingw bench fuzz format format-check clean

all: build

deps:
	@missing=0; for f in $(DEB_MARKERS); do [ -e "$$f" ] || missing=1; done; \
	command -v cmake >/dev/null 2>&1 || missing=1; \
	if [ $$missing -eq 1 ]; then \
	  echo "Installing Debian packages: $(DEB_PACKAGES)"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=""; \
	  elif command -v sudo >/dev/null 2>&1; then SUDO="sudo"; \
	  else echo "error: packages are missing and neither root nor sudo is available." >&2; \
	       echo "       install them by hand: apt-get install $(DEB_PACKAGES)" >&2; exit 1; fi; \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $(DEB_PACKAGES) \
	    || { echo "error: apt-get could not install the packages." >&2; exit 1; }; \
	fi
	@# Wine runs the Windows tests as a Japanese Windows: it needs the ja_JP.UTF-8 locale.
	@if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$$'; then \
	  echo "Generating the ja_JP.UTF-8 locale"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi; \
	  $$SUDO localedef -i ja_JP -f UTF-8 ja_JP.UTF-8 \
	    || { echo "error: could not generate the ja_JP.UTF-8 locale." >&2; exit 1; }; \
	fi

packages: deps

$(BUILD)/CMakeCache.txt: | deps
	cmake --preset linux $(CMAKE_ARGS)

configure: $(BUILD)/CMakeCache.txt

build: deps configure
	cmake --build --preset linux -j $(JOBS)

# Only the two programs: the tests and benchmarks are built by make test / make bench.
run: deps configure
	cmake --build --preset programs -j $(JOBS)
	@if [ ! -d $(BUILD)/demo ]; then mkdir -p $(BUILD)/demo && cp demo/* $(BUILD)/demo/; fi
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  echo "error: no display found. homeplan is a desktop program: run 'make run' in a graphical session (or under Xvfb with DISPLAY set)." >&2; exit 1; fi
	cd $(BUILD)/demo && ../homeplan

$(ASAN_BUILD)/CMakeCache.txt: | deps
	cmake --preset asan $(CMAKE_ARGS)

# The core's tests once more under AddressSanitizer and UBSan.
test-core-sanitized: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

test: format-check build
	ctest --preset linux -j $(JOBS)
	$(MAKE) --no-print-directory test-core-sanitized
	$(MAKE) --no-print-directory test-wine
	$(MAKE) --no-print-directory test-windows

# The core's tests (and the code page 932 table test) built with mingw-w64
# and run under Wine, in a Wine prefix of their own build folder. The table
# test compares with the table the Linux build's run wrote.
$(WINE_BUILD)/CMakeCache.txt: | deps
	cmake --preset wine

test-wine: deps configure $(WINE_BUILD)/CMakeCache.txt
	cmake --build --preset cp932-table -j $(JOBS)
	ctest --preset cp932-table
	cmake --build --preset wine -j $(JOBS)
	ctest --preset wine -j $(JOBS)

# The Windows programs, when the static Qt for Windows is there (make windows
# builds it once; it takes long, so make test never starts that build).
test-windows: deps
	@if [ -e $(QT_MINGW)/.homeplan-complete ]; then \
	  $(MAKE) --no-print-directory windows-programs && scripts/make-installer.sh $(WIN_BUILD) && \
	  scripts/windows-smoke-test.sh $(WIN_BUILD) $(BUILD); \
	else \
	  echo "SKIPPED: the Windows programs were not built or tried: no static Qt for Windows in"; \
	  echo "         $(QT_MINGW) (make windows builds it once: 3.5 minutes with 10 jobs on 15 cores)."; \
	fi

qt-mingw: deps
	HOMEPLAN_QT_MINGW=$(QT_MINGW) HOMEPLAN_QT_JOBS=$(JOBS) nice -n 19 scripts/build-qt-mingw.sh

# Qt's qt-cmake adds the toolchain of that Qt to the preset.
$(WIN_BUILD)/CMakeCache.txt: | deps
	$(QT_MINGW)/bin/qt-cmake --preset windows

windows-programs: deps
	@[ -e $(QT_MINGW)/.homeplan-complete ] || { echo "error: no static Qt for Windows in $(QT_MINGW); run make qt-mingw" >&2; exit 1; }
	$(MAKE) --no-print-directory $(WIN_BUILD)/CMakeCache.txt
	cmake --build --preset windows -j $(JOBS)

# homeplan.exe, dataconv.exe and the installer (Qt for Windows built first
# when it is not in the cache yet).
windows: qt-mingw windows-programs
	scripts/make-installer.sh $(WIN_BUILD)

bench: build
	cmake --build --preset benchmarks -j $(JOBS)
	cd $(BUILD)/bench && ./run_benchmarks.sh

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	cd build/fuzz && ../../bench/run_fuzzers.sh $(FUZZ_SECONDS)

# The C++ sources: those git tracks, or every one under the source folders.
SOURCES = { git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' 2>/dev/null || find core gui convert bench tests main.cpp -name '*.cpp' -o -name '*.h'; }

format:
	$(SOURCES) | xargs clang-format -i

format-check: deps
	@$(SOURCES) | xargs clang-format --dry-run --Werror \
	  || { echo "error: the files above are not formatted; run 'make format'." >&2; exit 1; }

clean:
	rm -rf $(BUILD)
