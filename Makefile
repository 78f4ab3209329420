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

# The operator interface: the simulator and its web server on http://127.0.0.1:8080/ (ARGS="--port N"
# for another port, ARGS="--open" to open the browser).
run: build
	$(BUILD)/calda $(ARGS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)
	tools/run-e2e $(BUILD)/calda

bench: build
	$(BUILD)/calda_bench
	PYTHONPATH=$(BUILD)/python /usr/bin/python3 bench/python_bench.py $(realpath $(BUILD))

clean:
	rm -rf build
