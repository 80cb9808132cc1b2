# Set-up, build, test and benchmark in one place. Every target first installs
# the Debian packages that are missing (with sudo when not root), so a fresh
# machine needs no step by hand.

BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# Build: compiler, CMake, Qt 6 Widgets. Tests: GoogleTest, OpenSSL as the
# reference digest, Xvfb with xdotool and xclip to drive the real window, and a
# CJK font so the window's texts can be drawn, Qt's own translations for its
# dialogs; dpkg-dev, desktop-file-utils
# and appstream build and check the Debian package.
PACKAGES := cmake g++ make pkg-config qt6-base-dev libgl-dev \
	libgtest-dev libssl-dev \
	xvfb xauth xdotool xclip fonts-wqy-microhei fonts-dejavu-core \
	qt6-translations-l10n dpkg-dev desktop-file-utils appstream

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps configure build run test bench package clean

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

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

package: build
	cmake --build $(BUILD) --target package

bench: build
	$(BUILD)/bench/md5_bench && $(BUILD)/bench/md5_bench_window

clean:
	rm -rf $(BUILD)
