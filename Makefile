# Wraps CMake's presets (CMakePresets.json), on a machine that has the tools
# (./setup installs them first on a fresh Debian machine): `make` builds
# build/lumpwright (the release preset), `make test` runs every test in that
# build and again under AddressSanitizer and UndefinedBehaviorSanitizer (the
# asan preset), `make test-clang` in a Release build with clang++ (the clang
# preset), `make run` dumps the bundled sample WAD. `make format` formats
# the C++ sources with .clang-format, `make check-format` fails on any line that
# it would change, `make tidy` runs clang-tidy (.clang-tidy) over src/.
# `make install` puts the program, its manual page and its bash completion under
# $(DESTDIR)$(PREFIX), `make uninstall` removes them again, and `make package`
# writes the Debian package $(PACKAGE_DIR)/lumpwright_1.0_amd64.deb.

BUILD ?= build
ASAN_BUILD ?= build-asan
CLANG_BUILD ?= build-clang
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WAD ?= examples/sample.wad
WORD ?= full
PREFIX ?= /usr/local
DESTDIR ?=
PACKAGE_DIR ?= $(BUILD)
FORMATTED = $(shell find src tests fuzz bench -name '*.cpp' -o -name '*.hpp' | sort)

.PHONY: all build test test-clang run check-tools sample golden format check-format tidy install uninstall package clean

all: build

# Says in one line what is missing, from the list that ./setup installs.
check-tools:
	@./setup check build

build: check-tools
	cmake --preset release -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: build
	@./setup check test
	cmake --preset asan -B $(ASAN_BUILD) >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

test-clang: check-tools
	@./setup check test clang
	cmake --preset clang -B $(CLANG_BUILD) >/dev/null
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	cd $(CLANG_BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	$(BUILD)/lumpwright $(WAD) $(WORD)

# Writes examples/sample.wad anew from the fixture builder.
sample: build
	$(BUILD)/make_sample_wad examples/sample.wad

# Writes the golden text of the sample's full dump anew; only on purpose, after
# a change meant to alter the output, and with its diff read before committing.
golden: build
	$(BUILD)/lumpwright examples/sample.wad full > tests/cli/sample-full.txt

format:
	@./setup check lint
	clang-format -i $(FORMATTED)

check-format:
	@./setup check lint
	clang-format --dry-run --Werror $(FORMATTED)

# From the compile commands of the release build; every finding fails.
tidy: build
	@./setup check lint
	run-clang-tidy -p $(BUILD) -quiet -j $(JOBS) '$(CURDIR)/src/'

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The files that the install rules of CMakeLists.txt put under the prefix (and
# the uncompressed manual page that earlier versions installed).
uninstall:
	rm -f "$(DESTDIR)$(PREFIX)/bin/lumpwright" \
	      "$(DESTDIR)$(PREFIX)/share/man/man1/lumpwright.1.gz" \
	      "$(DESTDIR)$(PREFIX)/share/man/man1/lumpwright.1" \
	      "$(DESTDIR)$(PREFIX)/share/bash-completion/completions/lumpwright"

package: build
	cpack --config $(BUILD)/CPackConfig.cmake -B "$(abspath $(PACKAGE_DIR))"
	rm -rf "$(abspath $(PACKAGE_DIR))/_CPack_Packages"

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(CLANG_BUILD)
