# make run   : install what is missing, build homeplan and dataconv, start homeplan on build/demo
# make test  : install what is missing, build, run every test (ctest)
# make bench : build and run the benchmarks
# make fuzz  : build the fuzz targets with clang and run each briefly
# make format: apply .clang-format
# make format-check: fail when a source file is not formatted (make test runs it)

BUILD      ?= build
ASAN_BUILD ?= build/asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=
# The CI build treats compiler warnings as errors.
ifneq ($(CI),)
CMAKE_ARGS += -DHOMEPLAN_WERROR=ON
endif

DEB_PACKAGES := cmake g++ make pkg-config ccache qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev \
                fonts-ipafont-gothic fonts-ipafont-mincho poppler-utils qt6-translations-l10n clang-format
# Files whose presence shows that the packages above are installed.
DEB_MARKERS  := /usr/lib/x86_64-linux-gnu/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake \
                /usr/include/gtest/gtest.h /usr/include/benchmark/benchmark.h \
                /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf \
                /usr/share/fonts/opentype/ipafont-mincho/ipamp.ttf /usr/bin/pdftotext \
                /usr/share/qt6/translations/qtbase_ja.qm /usr/bin/clang-format

.PHONY: all deps configure build run test test-core-sanitized bench fuzz format format-check clean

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

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

configure: $(BUILD)/CMakeCache.txt

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the two programs: the tests and benchmarks are built by make test / make bench.
run: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target homeplan dataconv
	@if [ ! -d $(BUILD)/demo ]; then mkdir -p $(BUILD)/demo && cp demo/* $(BUILD)/demo/; fi
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  echo "error: no display found. homeplan is a desktop program: run 'make run' in a graphical session (or under Xvfb with DISPLAY set)." >&2; exit 1; fi
	cd $(BUILD)/demo && ../homeplan

$(ASAN_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(ASAN_BUILD) -DHOMEPLAN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_ARGS)

# The core's tests once more under AddressSanitizer and UBSan.
test-core-sanitized: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target core_tests
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest -L core --output-on-failure -j $(JOBS)

test: format-check build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-core-sanitized

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	cd $(BUILD)/bench && ./run_benchmarks.sh

fuzz: deps
	cmake -S . -B build/fuzz -DHOMEPLAN_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build/fuzz -j $(JOBS) --target fuzzers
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
