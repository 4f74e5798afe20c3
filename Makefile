# Qmx Run. `make run` and `make test` install what is missing, build, then run or test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build run test asan bench soak web serve-web board clean format

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake --preset default $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# BOARD=URL plays against a world board (e.g. make run BOARD=http://127.0.0.1:8090).
run: build
	./$(BUILD)/qmx $(if $(BOARD),--board $(BOARD))

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS) --timeout 1800

bench: deps
	@if [ -d bench ]; then \
	  cmake --preset bench >/dev/null && cmake --build build-bench -j $(JOBS) && \
	  scripts/run-bench; \
	else echo "make bench: not yet (no benchmarks)"; fi

# An hour of game time in each mode and longer fuzz runs, under the sanitizers (scripts/soak).
soak: deps
	@scripts/soak

web:
	@if [ -x scripts/build-web ]; then scripts/build-web; else echo "make web: not yet"; fi

serve-web: web
	@scripts/serve-web

# The world board on SQLite at 127.0.0.1:8090, its data in build/board-data (BOARD_ARGS adds
# options, e.g. BOARD_ARGS="--web build-web" to serve the browser build from the same origin).
BOARD_ARGS ?=
board: build
	./$(BUILD)/qmx-board --listen 127.0.0.1:8090 --data-dir $(BUILD)/board-data $(BOARD_ARGS)

clean:
	rm -rf build build-asan build-bench build-web

format:
	@clang-format -i $$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'tools/*.cpp')
