# The two everyday commands: `make play` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
# The browser test under ctest builds the web version itself and reads JOBS too.
export JOBS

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

# ctest also runs the browser test of the web build (tests/web), which builds build-web/ itself.
test: dev
	ctest --preset dev -j $(JOBS)

# The web build (build-web/site/: index.html, tintwell.js, .wasm, .data) and a local server for it.
# `make serve-web WEB_BIND=0.0.0.0` lets other machines (a phone on the LAN) reach it on purpose.
WEB_BIND ?= 127.0.0.1
WEB_PORT ?= 8080

web: deps
	scripts/web-build build-web $(JOBS)

serve-web: web
	scripts/serve-web --bind $(WEB_BIND) --port $(WEB_PORT)

bench: release
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b"; done; true

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')
