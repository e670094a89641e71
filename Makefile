# The two commands of the README. Both install what is missing first; the
# build's settings live in CMakePresets.json.
PRESET ?= default
BUILD := build
JOBS ?= $(shell nproc)

.PHONY: all setup configure build test demo bench clean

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

clean:
	rm -rf $(BUILD)
