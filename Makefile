# Every target installs what is missing first, so a fresh Debian machine needs
# nothing but `make play` or `make test`.
JOBS ?= $(shell nproc)
SIM  := build/release/tools/scopa-sim/scopa-sim
GAME := build/release/src/scopa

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

# The game in its window on the embedded room service. Without a display
# the game says why in one line and exits 2; three simulated games are then
# played in the terminal instead.
play: release
	@status=0; $(GAME) || status=$$?; \
	if [ $$status -eq 2 ]; then \
	  echo "make play: the window cannot open here (the line above says why); three games in the terminal instead:"; \
	  $(SIM) play --games 3 --per-game; \
	else exit $$status; fi

clean:
	rm -rf build
