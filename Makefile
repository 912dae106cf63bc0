# The two commands of the README: `make run` and `make test`.
# SANITIZE=1 builds and tests with AddressSanitizer and UBSan in build-san/.

JOBS ?= $(shell nproc)
ifeq ($(SANITIZE),1)
BUILD ?= build-san
CMAKE_FLAGS += -DVLX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
else
BUILD ?= build
endif

.PHONY: all deps configure build test run bench fuzz clean

all: build

deps:
	@bash tools/deps.sh

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The launcher empties a test desktop's clipboard store when its number comes
# round again, but the stores of numbers that never do pile up in /tmp.
test: build
	@find /tmp/vlxw-$$(id -u) -maxdepth 1 -name 'vlxw-clipboard-t*' -mmin +1440 -exec rm -rf {} + 2>/dev/null || true
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 300

run: build
	@if [ -x $(BUILD)/bin/VLXW ]; then cd $(BUILD)/bin && ./VLXW $(ARGS); \
	 else cd $(BUILD)/bin && ./MAINVLXW $(ARGS); fi

bench: build
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && "$$b" || true; done

# Clang warns where GCC, which keeps the warnings fatal, does not (unused
# constants, character subscripts): the fuzz build reports them but goes on.
fuzz: deps
	@test -f build-fuzz/build.ninja || CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVLX_FUZZ=ON -DVLX_WERROR=OFF
	@cmake --build build-fuzz -j $(JOBS)

clean:
	rm -rf build build-san build-fuzz
