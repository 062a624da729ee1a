# The two everyday commands: `make play` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)

.PHONY: play test bench web serve-web deps release dev format

deps:
	@scripts/install-deps

release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

dev: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

play: release
	./build/release/app/tintwell $(ARGS)

test: dev
	ctest --preset dev -j $(JOBS)

bench: release
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b"; done; true

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')
