# Set-up, build and test in one command each; see README.md.
PRESETS := release sanitize mingw32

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
	@if [ -f build/mingw32/wine.unusable ]; then \
	  echo "mingw32: soafft.dll built and its image checked; its wine tests were SKIPPED:"; \
	  sed 's/^/  /' build/mingw32/wine.unusable; \
	fi

bench: build
	scripts/bench.sh

clean:
	rm -rf build
