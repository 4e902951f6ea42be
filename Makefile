# Entry points; the real build is CMake in build/.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench frames format clean

all: build

deps:
	@bash scripts/deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: $(BUILD)/CMakeCache.txt

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/tolmarin

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Speed and memory figures beside their targets, on an Xvfb of its own; about a minute.
bench: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target tolmarin tolmarin_bench
	./$(BUILD)/tolmarin_bench

# Redraws assets/frame01.jpg ... frame24.jpg and the icons in assets/icon/ from the kinematic model.
frames: build
	./$(BUILD)/tools/tolmarin_render assets

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD)
