# Thin wrapper over the CMake presets.
.PHONY: all build test fuzz demo bench bench-micro bench-clean clean format

all: build

build:
	cmake --preset release
	cmake --build --preset release

test:
	cmake --preset test
	cmake --build --preset test
	ctest --preset test

# Each libFuzzer target for FUZZ_SECONDS on a copy of its seed corpus (clang).
FUZZ_SECONDS ?= 60
fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run_fuzzers.sh

demo: build
	cd examples && ../build/release/src/zuravavere run_0100.ztp run_0200.ztp run_0300.ztp

# Inputs are generated once into bench/data/ and reused; bench-clean removes them.
bench: build
	./build/release/bench/bench_runner
	@if [ -x build/release/bench/number_reader_benchmark ]; then \
	    ./build/release/bench/number_reader_benchmark --benchmark_min_time=0.2; \
	else echo "number_reader_benchmark not built: Google Benchmark not found"; fi

bench-micro: build
	./build/release/bench/number_reader_benchmark

bench-clean:
	rm -rf bench/data

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build examples/*_bin.ztp
