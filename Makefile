# The two commands a newcomer needs: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
# The project's own builds treat warnings as errors; plain cmake does not.
WERROR ?= ON
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20

.PHONY: all setup build test demo bench test-sanitize test-release test-portable fuzz fuzz-smoke lint install package clean

all: build

setup:
	@scripts/setup.sh

build: setup
	@CMAKE_FLAGS="-DPALVERIN_WERROR=$(WERROR) $(CMAKE_FLAGS)" scripts/build.sh $(BUILD) $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize:
	@$(MAKE) --no-print-directory test BUILD=build-sanitize CMAKE_FLAGS="-DPALVERIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

test-release:
	@$(MAKE) --no-print-directory test BUILD=build-release CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Release"

# The portable paths in place of the SSE2 ones, under the unit tests (the
# end-to-end tests would only run the same paths again, slower).
test-portable:
	@$(MAKE) --no-print-directory build BUILD=build-portable CMAKE_FLAGS="-DPALVERIN_PORTABLE=ON"
	@ctest --test-dir build-portable --output-on-failure -j $(JOBS) -E '^(e2e|packaging)\.'

# The fuzz targets of fuzz/, built with clang and libFuzzer; fuzz-smoke runs
# each for FUZZ_SECONDS from its seed corpus.
fuzz:
	@scripts/setup.sh fuzz
	@CMAKE_FLAGS="-DCMAKE_CXX_COMPILER=clang++-19 -DPALVERIN_FUZZ=ON -DPALVERIN_WERROR=$(WERROR)" scripts/build.sh $(FUZZ_BUILD) $(JOBS)

fuzz-smoke: fuzz
	@fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# clang-tidy-19 over src/ with the checks of .clang-tidy.
lint:
	@scripts/setup.sh lint
	@cmake -S . -B $(BUILD) -DPALVERIN_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	@scripts/lint.sh $(BUILD)

# Only the program and its interpreter, not the tests: the demo's own words alone.
demo: setup
	@echo "Building palverin and its command interpreter in $(BUILD)/ (the first time takes a while)..."
	@PALVERIN_BUILD_PROGRESS=1 CMAKE_FLAGS="-DPALVERIN_WERROR=$(WERROR) $(CMAKE_FLAGS)" scripts/build.sh $(BUILD) $(JOBS) palverin palverin-command
	@echo "Built."
	@scripts/demo.sh $(BUILD)

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, palverin_VERSION_ARCH.deb in the build directory.
package: build
	@cd $(BUILD) && cpack

bench: build
	@bench/run.sh $(BUILD)

clean:
	rm -rf build build-sanitize build-release build-fuzz
