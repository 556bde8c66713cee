# Set-up, build and test in one command each; see README.md.
PRESETS := release sanitize mingw32 mingw64 linux-i686 regs8

.PHONY: deps build test bench clean

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset release
	cmake --build --preset release

test: deps
	@set -e; for p in $(PRESETS); do \
	  cmake --preset $$p; \
	  cmake --build --preset $$p; \
	  ctest --preset $$p; \
	done
	@scripts/test-summary.sh

bench: deps
	scripts/bench.sh

clean:
	rm -rf build
