# Set-up, build, test and benchmark in one place. Every target first installs
# the Debian packages that are missing (with sudo when not root), so a fresh
# machine needs no step by hand.

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
WINDOWS_BUILD ?= build-win
WINDOWS_BENCH_ROUNDS ?= 5
WINDOWS_CHECK_ROUNDS ?= 9
FUZZ_SECONDS ?= 60
SOAK_SECONDS ?= 3600
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# Build: compiler, CMake, Qt 6 Widgets. Tests: GoogleTest, OpenSSL as the
# reference digest, Xvfb with xdotool and xclip to drive the real window (and
# openbox, a window manager that frames it, for its placement), and a
# CJK font so the window's texts can be drawn, and Qt's own translations for
# its dialogs; D-Bus, AT-SPI's buses and registry, gdbus and pyatspi to hear
# what a screen reader hears; dpkg-dev, desktop-file-utils, appstream and
# lintian build and check the Debian package, shared-mime-info and gio
# (libglib2.0-bin) look up its MIME type and launch its desktop entry as a
# file manager does; python3 and groff-base hold the documents to the
# program's texts and render the manual page; clang-format holds the product's
# sources to .clang-format. The fuzzer needs clang with its
# sanitizer and libFuzzer runtimes (libclang-rt-14-dev); llvm-14's
# llvm-symbolizer puts file and line into the sanitizers' reports. The window benchmark times md5sum and rhash
# on the same file as the window.
# libssl-dev builds the program too: its SHA engines are libcrypto's.
PACKAGES := cmake g++ make pkg-config qt6-base-dev libgl-dev \
	libgtest-dev libssl-dev \
	xvfb xauth xdotool xclip openbox fonts-wqy-microhei fonts-dejavu-core \
	qt6-translations-l10n dbus-daemon at-spi2-core libglib2.0-bin python3-pyatspi \
	dpkg-dev desktop-file-utils appstream lintian shared-mime-info \
	clang-14 libclang-rt-14-dev llvm-14 rhash python3 groff-base clang-format

# The Windows build: mingw-w64 with POSIX threads (std::thread, std::mutex),
# GoogleTest's sources to build it for Windows, and Wine to run the tests. Xvfb,
# openbox, xdotool and xclip drive the Windows window on a display of its own,
# with the CJK font standing in for SimSun; NSIS makes the installer, whose
# test reads the zip and the shortcut with Python. The sources of the locales
# make a Chinese locale for Wine, whose code page is then 936.
WINDOWS_PACKAGES := cmake make g++-mingw-w64-x86-64-posix wine wine64 \
	xvfb openbox nsis fonts-wqy-microhei googletest xdotool xclip python3 locales

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps configure build run test test-normal test-sanitize test-tsan soak fuzz bench bench-2cores bench-check \
	package clean windows-deps windows windows-package test-windows bench-windows \
	bench-check-windows check

all: build

# Installs those of the packages named that are missing.
install_missing = missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

deps:
	@$(call install_missing,$(PACKAGES))

windows-deps:
	@$(call install_missing,$(WINDOWS_PACKAGES))

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone: the tests and benchmarks are built by the targets that
# run them.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target md5_test
	$(BUILD)/md5_test

# The quick loop while changing the code: the release build, then its tests
# labelled unit, core and window (the labels are listed in tests/CMakeLists.txt),
# in well under a minute. Left to `make test`: the real program under Xvfb
# (e2e), the soak, the packages, the other builds and the Windows suite.
check: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -L 'unit|core|window'

# The whole check, one stage after the other: the suite on the release build,
# the same suite built with ASan and UBSan, the thread tests with TSan, the
# fuzzers, then the Windows build's suite under Wine. The stages run in order
# (see .NOTPARALLEL) and the first that fails stops it.
test: test-normal test-sanitize test-tsan fuzz test-windows

test-normal: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every target of ours with -fsanitize=address,undefined (cmake/Sanitizers.cmake),
# optimised as the release is but with line information for the reports.
test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMD5_SANITIZE=ON -DMD5_BUILD_BENCH=OFF
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# The tests that run the file digest's worker thread, built with
# ThreadSanitizer (cmake/Sanitizers.cmake): the digester's own, the
# window's file command on long files, with failures and nested runs, and the
# check page's lists, set up beside the window and read by the pool. Left to
# the other stages: the 4 GiB file (instrumented, it would take minutes) and
# tst_do_calc, whose shown window starts Qt's pooled threads: Qt is not
# instrumented, so their own locking reads as races to ThreadSanitizer.
TSAN_TARGETS := chunk_digester_tests core_command_tests check_commands_tests tst_do_calc_worker
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMD5_TSAN=ON -DMD5_BUILD_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TARGETS)
	ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) \
	  -R '^(core\.|tst_do_calc_worker$$)'

# The window's soak test alone, sanitized, for SOAK_SECONDS (an hour unless
# told); it prints its seed, and SOAK_SEED=N replays a run.
soak: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMD5_SANITIZE=ON -DMD5_BUILD_BENCH=OFF
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target tst_soak
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen SOAK_SECONDS=$(SOAK_SECONDS) \
	  tests/window/tst_soak

# The fuzzers, FUZZ_SECONDS in all, on two cores at once: the engine against
# OpenSSL for half of it, and beside it, in turn, the check page's list reader
# and writer for half the rest and the parsers of the window's outside input
# (the drop's uri-list, the shown file names, the trial's fields) a third each
# of what is left. So the stage takes about half of FUZZ_SECONDS. The engine's
# fuzzer writes to $(FUZZ_BUILD)/md5_fuzz.log, shown whole when it fails and
# by its last lines when it passes. Only the libraries they test and the
# fuzzers are built. An input that fails is kept in $(FUZZ_BUILD)/artifacts
# (the engine's) or $(FUZZ_BUILD)/artifacts/NAME.
# The engine's inputs reach twice its longest piece, so a message can span the
# window's read chunk in more than one call, and at that length from the start:
# left to grow by itself, the length limit stays below 3 KB for most of a
# minute. The lists' reach past the longest line a list may hold, and the
# dictionary gives their fuzzer a digest and the marks of the line forms, which
# it would seldom guess.
at_least_1 = $$(( $(1) > 0 ? $(1) : 1 ))
ENGINE_FUZZ_SECONDS = $(call at_least_1,$(FUZZ_SECONDS) / 2)
LIST_FUZZ_SECONDS = $(call at_least_1,($(FUZZ_SECONDS) - $(FUZZ_SECONDS) / 2) / 2)
PARSER_FUZZ_SECONDS = $(call at_least_1,($(FUZZ_SECONDS) - $(FUZZ_SECONDS) / 2 - \
	($(FUZZ_SECONDS) - $(FUZZ_SECONDS) / 2) / 2) / 3)
PARSER_FUZZERS := drop_names display_name trial_field

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMD5_FUZZ=ON \
	  -DMD5_BUILD_TESTS=OFF -DMD5_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target md5_fuzz checksum_list_fuzz \
	  $(PARSER_FUZZERS:%=%_fuzz)
	tests/fuzz/run_fuzz.sh $(FUZZ_BUILD)/tests/fuzz/md5_fuzz $(ENGINE_FUZZ_SECONDS) \
	  $(FUZZ_BUILD)/artifacts tests/fuzz/corpus -max_len=33000 -len_control=0 \
	  > $(FUZZ_BUILD)/md5_fuzz.log 2>&1 & engine=$$!; \
	status=0; \
	tests/fuzz/run_fuzz.sh $(FUZZ_BUILD)/tests/fuzz/checksum_list_fuzz $(LIST_FUZZ_SECONDS) \
	  $(FUZZ_BUILD)/artifacts/checksum_list tests/fuzz/checksum_list_corpus -max_len=70000 \
	  -dict=tests/fuzz/checksum_list.dict || status=1; \
	for name in $(PARSER_FUZZERS); do \
	  [ $$status = 0 ] || break; \
	  tests/fuzz/run_fuzz.sh $(FUZZ_BUILD)/tests/fuzz/$${name}_fuzz $(PARSER_FUZZ_SECONDS) \
	    $(FUZZ_BUILD)/artifacts/$$name tests/fuzz/$${name}_corpus -max_len=4096 || status=1; \
	done; \
	if wait $$engine; then \
	  echo "--- md5_fuzz (the engine), its last lines:"; tail -n 8 $(FUZZ_BUILD)/md5_fuzz.log; \
	else \
	  echo "--- md5_fuzz (the engine) failed:"; cat $(FUZZ_BUILD)/md5_fuzz.log; status=1; \
	fi; \
	exit $$status

package: build
	cmake --build $(BUILD) --target package

# Both benchmarks, one after the other; $(1) goes before each program.
bench_run = $(1) $(BUILD)/bench/md5_bench && $(1) $(BUILD)/bench/md5_bench_window

bench: build
	$(call bench_run,)

# The check page's SHA-256 Verify against openssl, its list check and the drop
# against md5sum -c, sha256sum -c and md5deep and sha256deep, the multi-threaded
# peers (from hashdeep, installed for this benchmark only). Then the Windows
# program's own figures under Wine, its list check and its 1 GiB Verify (the
# targets below), unless BENCH_CHECK_WINDOWS=0.
BENCH_PACKAGES := hashdeep
BENCH_CHECK_WINDOWS ?= 1
bench-check: build
	@$(call install_missing,$(BENCH_PACKAGES))
	$(BUILD)/bench/md5_bench_check_list
	@if [ "$(BENCH_CHECK_WINDOWS)" != 0 ]; then \
	  $(MAKE) --no-print-directory bench-check-windows bench-windows; \
	fi

# The same on two cores only, as on a small machine: the programs the window
# benchmark starts (md5sum, rhash, Xvfb, the window itself) inherit the mask.
TWO_CORES := taskset -c 0,1
bench-2cores: build
	$(call bench_run,$(TWO_CORES))

# The Windows program and its tests, cross-built with mingw-w64.
windows: windows-deps
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The zip and the installer of the Windows program, in $(WINDOWS_BUILD):
# marlune-md5-VERSION-win64.zip and marlune-md5-VERSION-win64-setup.exe.
windows-package: windows
	cmake --build $(WINDOWS_BUILD) --target windows_package

# Every Windows test under Wine, in a fresh prefix in the build folder. Now and
# then, with many tests starting at once, a Wine process ends within
# milliseconds before the test's program has run (no output at all); such a
# test gets one more try, and one that fails twice fails the stage.
test-windows: windows
	tests/wine/ctest.sh $(WINDOWS_BUILD) --output-on-failure -j $(JOBS) --repeat until-pass:2

# Verify through the Windows window under Wine against the Linux window, on a
# 1 GiB file under $$TMPDIR, and where the Windows window's time goes
# (bench/windows_bench.sh); WINDOWS_BENCH_ROUNDS rounds of each.
bench-windows: build windows
	BUILD=$(BUILD) WINDOWS_BUILD=$(WINDOWS_BUILD) bench/windows_bench.sh $(WINDOWS_BENCH_ROUNDS)

# The Windows window's list check under Wine against md5sum -c and md5deep, on
# 1,000 files of 4 KiB and of 256 KiB under $$TMPDIR, as bench-check times the
# Linux page (bench/windows_check_bench.sh); WINDOWS_CHECK_ROUNDS rounds.
bench-check-windows: windows
	@$(call install_missing,$(BENCH_PACKAGES))
	WINDOWS_BUILD=$(WINDOWS_BUILD) bench/windows_check_bench.sh $(WINDOWS_CHECK_ROUNDS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)

# One target at a time, even under make -j: the stages of `test` keep their
# order, and each already uses every core through cmake and ctest.
.NOTPARALLEL:
