# Zelv: the two entry points of the README, plus a few helpers.
JOBS ?= $(shell nproc)
PRESET ?= release
ZELV_ARGS ?=

.PHONY: run test deps build debug-test bench clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j $(JOBS)

# Installs what is missing, builds and starts the game on its default content.
run: build
	./build/$(PRESET)/app/zelv $(ZELV_ARGS)

# Installs what is missing, builds and runs every test.
# With clang on the machine, every fuzz target also runs for a few seconds.
test: build
	@ctest --preset $(PRESET) -j $(JOBS)
	@if [ "$(PRESET)" = release ]; then JOBS=$(JOBS) bash scripts/fuzz.sh --if-clang 3; fi

debug-test:
	@$(MAKE) test PRESET=debug

bench: build
	@for b in build/$(PRESET)/bench/bench_*; do $$b; done

clean:
	rm -rf build
