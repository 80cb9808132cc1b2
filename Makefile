# Set-up, build, test and benchmark in one place. Every target first installs
# the Debian packages that are missing (with sudo when not root), so a fresh
# machine needs no step by hand.

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# Build: compiler, CMake, Qt 6 Widgets. Tests: GoogleTest, OpenSSL as the
# reference digest, Xvfb with xdotool and xclip to drive the real window, and a
# CJK font so the window's texts can be drawn, and Qt's own translations for
# its dialogs; dpkg-dev, desktop-file-utils and appstream build and check the
# Debian package. The fuzzer needs clang with its sanitizer and libFuzzer
# runtimes (libclang-rt-14-dev); llvm-14's llvm-symbolizer puts file and line
# into the sanitizers' reports.
PACKAGES := cmake g++ make pkg-config qt6-base-dev libgl-dev \
	libgtest-dev libssl-dev \
	xvfb xauth xdotool xclip fonts-wqy-microhei fonts-dejavu-core \
	qt6-translations-l10n dpkg-dev desktop-file-utils appstream \
	clang-14 libclang-rt-14-dev llvm-14

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps configure build run test test-normal test-sanitize fuzz bench package clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/md5_test

# The whole check, one stage after the other: the suite on the release build,
# the same suite built with ASan and UBSan, then the engine's fuzzer. The
# stages run in order (see .NOTPARALLEL) and the first that fails stops it.
test: test-normal test-sanitize fuzz

test-normal: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every target of ours with -fsanitize=address,undefined (cmake/Sanitizers.cmake),
# optimised as the release is but with line information for the reports.
test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMD5_SANITIZE=ON -DMD5_BUILD_BENCH=OFF
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# The two fuzzers in turn, FUZZ_SECONDS in all: the engine against OpenSSL for
# half of it, the check page's list reader and writer for the rest. Only the
# libraries they test and the fuzzers are built. An input that fails is kept
# in $(FUZZ_BUILD)/artifacts (the engine's) or $(FUZZ_BUILD)/artifacts/checksum_list.
# The engine's inputs reach twice its longest piece, so a message can span the
# window's read chunk in more than one call, and at that length from the start:
# left to grow by itself, the length limit stays below 3 KB for most of a
# minute. The lists' reach past the longest line a list may hold, and the
# dictionary gives their fuzzer a digest and the marks of the line forms, which
# it would seldom guess.
ENGINE_FUZZ_SECONDS = $$(( $(FUZZ_SECONDS) / 2 > 0 ? $(FUZZ_SECONDS) / 2 : 1 ))
LIST_FUZZ_SECONDS = $$(( $(FUZZ_SECONDS) - $(FUZZ_SECONDS) / 2 ))

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMD5_FUZZ=ON \
	  -DMD5_BUILD_TESTS=OFF -DMD5_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target md5_fuzz checksum_list_fuzz
	tests/fuzz/run_fuzz.sh $(FUZZ_BUILD)/tests/fuzz/md5_fuzz $(ENGINE_FUZZ_SECONDS) \
	  $(FUZZ_BUILD)/artifacts tests/fuzz/corpus -max_len=33000 -len_control=0
	tests/fuzz/run_fuzz.sh $(FUZZ_BUILD)/tests/fuzz/checksum_list_fuzz $(LIST_FUZZ_SECONDS) \
	  $(FUZZ_BUILD)/artifacts/checksum_list tests/fuzz/checksum_list_corpus -max_len=70000 \
	  -dict=tests/fuzz/checksum_list.dict

package: build
	cmake --build $(BUILD) --target package

bench: build
	$(BUILD)/bench/md5_bench && $(BUILD)/bench/md5_bench_window

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)

# One target at a time, even under make -j: the stages of `test` keep their
# order, and each already uses every core through cmake and ctest.
.NOTPARALLEL:
