# Entry points; the real build is CMake in build/.
BUILD ?= build
# The same tests again on a build with AddressSanitizer and UndefinedBehaviorSanitizer.
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
# Read by the sanitizer runtime in the test runs, not by the viewer. The package test is left
# out there: it packs and checks the ordinary build.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0

.PHONY: all deps configure build lint run test bench web-bench frames windows web web-run format clean

all: build

deps:
	@bash scripts/deps.sh

# Everything on for development: the tests, the renderer, the benchmark, warnings as errors.
DEV_OPTIONS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DTOLMARIN_BUILD_RENDERER=ON \
	-DTOLMARIN_BUILD_BENCHMARK=ON -DTOLMARIN_WERROR=ON
# Set by `make test`, which installs Wine first and builds the page; otherwise the build keeps
# what it was configured with, so `make run` on a fresh machine needs neither Wine nor Chromium.
TEST_WINDOWS ?=
TEST_WEB ?=

configure: deps
	cmake -S . -B $(BUILD) $(DEV_OPTIONS) \
		$(if $(TEST_WINDOWS),-DTOLMARIN_TEST_WINDOWS=$(TEST_WINDOWS)) \
		$(if $(TEST_WEB),-DTOLMARIN_TEST_WEB=$(TEST_WEB))

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# clang-tidy and cppcheck on our sources, from the build's compile database; any finding fails.
lint: build
	bash scripts/lint.sh $(BUILD) $(JOBS)

run: build
	./$(BUILD)/tolmarin

# Every test counts the first time it runs. The end-to-end tests that watch frames in real time
# look again themselves when the machine kept them from watching closely enough.
CTEST = ctest --output-on-failure -j $(JOBS)

# Windows first: it installs Wine, which registering the Windows programs' tests needs. The page's
# tests run in Chromium with puppeteer-core, which tests/web/install.sh installs.
test: TEST_WINDOWS = ON
test: TEST_WEB = ON
test: windows web build lint
	bash tests/web/install.sh
	$(CTEST) --test-dir $(BUILD)
	cmake -S . -B $(ASAN_BUILD) $(DEV_OPTIONS) -DTOLMARIN_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	$(SANITIZER_ENV) $(CTEST) --test-dir $(ASAN_BUILD) -LE "package|windows|web"

# Speed and memory figures beside their targets, on Xvfbs of its own; about two minutes.
bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target tolmarin tolmarin_bench
	./$(BUILD)/tolmarin_bench

# The page's figures beside their limits, in headless Chromium: first frame, transfer, CPU against a
# minimal page; about three minutes.
web-bench: web
	bash tests/web/install.sh
	node bench/web/bench.mjs

# Redraws assets/frame01.jpg ... frame24.jpg and the icons in assets/icon/ from the kinematic model.
frames: build
	./$(BUILD)/tools/tolmarin_render assets

# Both Windows programs, their zips and the installer, cross-built with mingw-w64 (see
# packaging/windows/README.md); the first run builds SDL2 and libjpeg-turbo for Windows.
windows:
	bash scripts/windows-build.sh

# The browser build in dist/web/, with Debian's emscripten; the first run builds SDL2 and
# libjpeg-turbo for wasm.
web:
	bash scripts/web-build.sh

# Serves dist/web/ over HTTP on 127.0.0.1: a page that loads WebAssembly does not run from file://.
web-run: web
	node scripts/web-serve.mjs dist/web

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-windows build-web dist
