# The two commands a newcomer needs: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# The project's own builds treat warnings as errors; plain cmake does not.
WERROR ?= ON

.PHONY: all setup build test demo bench test-sanitize test-release clean

all: build

setup:
	@scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD) -DPALVERIN_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize:
	@$(MAKE) --no-print-directory test BUILD=build-sanitize CMAKE_FLAGS="-DPALVERIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

test-release:
	@$(MAKE) --no-print-directory test BUILD=build-release CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Release"

demo: build
	@scripts/demo.sh $(BUILD)

bench: build
	@bench/run.sh $(BUILD)

clean:
	rm -rf build build-sanitize build-release
