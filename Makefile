# Front door: make run, make test, make bench, make deps.
PRESET ?= default
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)

.PHONY: all deps build run test unit e2e bench asan clean install package docs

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

# The tests expect the program's default language (Spanish), whatever the terminal's: they choose
# English themselves where they check it.
test: build
	env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 ctest --preset $(PRESET) -j $(JOBS)
	env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 tools/run-e2e $(BUILD)/calda

# The manual's pages that the program writes: the catalogue chapter in each language.
docs: build
	$(BUILD)/calda_catalogue_md es > docs/es/catalogue.md
	$(BUILD)/calda_catalogue_md en > docs/en/catalogue.md

bench: build
	$(BUILD)/calda_bench
	PYTHONPATH=$(BUILD)/python /usr/bin/python3 bench/python_bench.py $(realpath $(BUILD))
	/usr/bin/python3 bench/figures.py $(realpath $(BUILD))

# Installs under PREFIX (the program, its manual page and bash completion, the Python module).
PREFIX ?= /usr/local
install: deps
	cmake --preset $(PRESET) $(CMAKE_ARGS) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)
	cmake --install $(BUILD)

# A Debian package of the same, for /usr, in build/<preset>/ (its dependencies found from the binaries).
package: deps
	cmake --preset $(PRESET) $(CMAKE_ARGS) -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf build
