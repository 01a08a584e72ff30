# Thin wrapper over the CMake presets.
.PHONY: all build test demo bench bench-clean clean format

all: build

build:
	cmake --preset release
	cmake --build --preset release

test:
	cmake --preset test
	cmake --build --preset test
	ctest --preset test

demo: build
	cd examples && ../build/release/src/zuravavere run_0100.ztp run_0200.ztp run_0300.ztp

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build examples/*_bin.ztp
