# The commands of the README. Each installs what is missing first; the
# build's settings live in CMakePresets.json.
PRESET ?= default
BUILD := build
JOBS ?= $(shell nproc)

.PHONY: all setup configure build test demo bench package clean

all: build

setup:
	@scripts/setup

$(BUILD)/build.ninja:
	cmake --preset $(PRESET)

configure: setup $(BUILD)/build.ninja

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

demo: build
	scripts/demo $(BUILD)

# Every case against its floor, under Wine, as a table; BENCH_ARGS passes a
# filter or --rounds=N on.
bench: build
	scripts/bench $(BUILD) $(BENCH_ARGS)

# The MSI, the zip and their SHA256SUMS in $(BUILD)/dist/.
package: build
	cmake --build $(BUILD) --target dist

clean:
	rm -rf $(BUILD)
