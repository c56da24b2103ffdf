# Wraps CMake: `make` builds build/lumpwright (Release), `make test` runs every
# test in a Release build and again under AddressSanitizer and
# UndefinedBehaviorSanitizer, `make run` dumps the bundled sample WAD.

BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WAD ?= examples/sample.wad
WORD ?= full

.PHONY: all build test run check-tools sample clean

all: build

check-tools:
	@tools/check-tools

build: check-tools
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: build
	@tools/check-tools test
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DLUMPWRIGHT_SANITIZE=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	$(BUILD)/lumpwright $(WAD) $(WORD)

# Writes examples/sample.wad anew from the fixture builder.
sample: build
	$(BUILD)/make_sample_wad examples/sample.wad

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
