# Every target installs what is missing first, so a fresh Debian machine needs
# nothing but `make play` or `make test`.
JOBS ?= $(shell nproc)
SIM  := build/release/tools/scopa-sim/scopa-sim

.PHONY: deps debug release test bench sim play clean

deps:
	@scripts/install-deps.sh

debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

test: debug
	@ctest --preset debug -j $(JOBS)

bench: release
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b || exit 1; done

sim: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target scopa-sim

play: sim
	@$(SIM) play --games 3 --per-game

clean:
	rm -rf build
