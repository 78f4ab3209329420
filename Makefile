# Front door: make run, make test, make bench, make deps.
PRESET ?= default
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)

.PHONY: all deps build run test unit e2e bench asan clean

all: build

deps:
	tools/install-deps

build: deps
	cmake --preset $(PRESET) $(CMAKE_ARGS) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)

# The operator interface. Until the browser interface is served, a short batch demo: test 1 armed
# at t = 5 s, the load demand ramping down.
run: build
	tools/demo $(BUILD)/calda

test: build
	ctest --preset $(PRESET) -j $(JOBS)
	tools/run-e2e $(BUILD)/calda

bench: build
	$(BUILD)/calda_bench

clean:
	rm -rf build
