# Thin wrapper over the CMake presets.
.PHONY: all build test test-paraview test-noplot tsan fuzz demo bench bench-build bench-micro bench-dump bench-append bench-memory bench-dump-memory bench-paraview bench-python bench-clean clean \
        format format-check tidy

all: build

# cairo, fontconfig and the font of zuravavere-dump --plot, installed with
# apt-get when missing, before any build.
INSTALL_BUILD_PACKAGES = tools/install_build_packages.sh

build:
	$(INSTALL_BUILD_PACKAGES)
	cmake --preset release
	cmake --build --preset release

# The Python tests' interpreter, /usr/bin/python3 unless ZURAVAVERE_TEST_PYTHON
# is set (in the environment or on make's command line); their packages
# (numpy, pandas, vtk) and those with which the package test installs
# python/ into a virtual environment (venv, pip, setuptools, wheel) are
# installed for it with apt-get when missing.
ZURAVAVERE_TEST_PYTHON ?= /usr/bin/python3
INSTALL_PACKAGE_TOOLS = tests/python/install_package_tools.sh "$(ZURAVAVERE_TEST_PYTHON)"
test:
	$(INSTALL_BUILD_PACKAGES)
	tests/python/install_test_packages.sh "$(ZURAVAVERE_TEST_PYTHON)"
	$(INSTALL_PACKAGE_TOOLS)
	cmake --preset test -DZURAVAVERE_TEST_PYTHON="$(ZURAVAVERE_TEST_PYTHON)"
	cmake --build --preset test
	ctest --preset test

# The ParaView reader's tests of make test (paraview_*), with ParaView: pvpython,
# the GUI and xvfb-run are installed with apt-get when missing, and their
# absence fails here where make test reports the tests skipped. The picture
# the pvpython test takes is kept in build/test/paraview-reader.png
# (docs/paraview-reader.png is a copy).
test-paraview:
	$(INSTALL_BUILD_PACKAGES)
	tools/install_paraview_packages.sh
	tests/python/install_test_packages.sh "$(ZURAVAVERE_TEST_PYTHON)"
	cmake --preset test -DZURAVAVERE_TEST_PYTHON="$(ZURAVAVERE_TEST_PYTHON)"
	cmake --build --preset test
	ZURAVAVERE_REQUIRE_PARAVIEW=1 ZURAVAVERE_PARAVIEW_SCREENSHOT=$(CURDIR)/build/test/paraview-reader.png \
	    ctest --preset test -R '^paraview_'

# The test suite of a Release build without --plot's pictures, as .ci/run runs
# it after make test. Nothing of cairo, fontconfig or pkg-config is installed
# for it, and CMake may not look for pkg-config: a build that still needs it
# fails to configure here.
test-noplot:
	tests/python/install_test_packages.sh "$(ZURAVAVERE_TEST_PYTHON)"
	$(INSTALL_PACKAGE_TOOLS)
	cmake --preset noplot -DZURAVAVERE_PLOT=OFF -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON \
	    -DZURAVAVERE_TEST_PYTHON="$(ZURAVAVERE_TEST_PYTHON)"
	cmake --build --preset noplot
	ctest --preset noplot

# The test suite under ThreadSanitizer, as .ci/run runs it after make test.
tsan:
	$(INSTALL_BUILD_PACKAGES)
	cmake --preset tsan
	cmake --build --preset tsan
	ctest --preset tsan

# Each libFuzzer target (or those in FUZZ_TARGETS) for FUZZ_SECONDS on a copy
# of its seed corpus (clang).
FUZZ_SECONDS ?= 60
fuzz:
	$(INSTALL_BUILD_PACKAGES)
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run_fuzzers.sh

demo: build
	cd examples && ../build/release/bin/zuravavere run_0100.ztp run_0200.ztp run_0300.ztp
	cd examples && ../build/release/bin/zuravavere-dump run__bin.ztp --plot 2 run_plot.png --size 600x450
	@echo
	@echo "Look at the result:"
	@echo "  build/release/bin/zuravavere-dump examples/run__bin.ztp           # its blocks"
	@echo "  build/release/bin/zuravavere-dump examples/run__bin.ztp --csv 0   # block 0 as CSV"
	@echo "  build/release/bin/zuravavere-dump examples/run__bin.ztp --vtk examples/run_vtk"
	@echo "      then open examples/run_vtk/run_.pvd in ParaView"
	@echo "  build/release/bin/zuravavere-dump examples/run__bin.ztp --plot all examples/run_frames"
	@echo "      every block as a picture, on one scale; examples/run_plot.png is block 2"

bench-build:
	$(INSTALL_BUILD_PACKAGES)
	cmake --preset bench
	cmake --build --preset bench

# Inputs are generated once into build/bench/data/ and reused; bench-clean removes them.
bench: bench-build
	./build/bench/bench/bench_runner
	@if [ -x build/bench/bench/number_reader_benchmark ]; then \
	    ./build/bench/bench/number_reader_benchmark --benchmark_min_time=0.2; \
	else echo "number_reader_benchmark not built: Google Benchmark not found"; fi

bench-micro: bench-build
	./build/bench/bench/number_reader_benchmark

# zuravavere-dump --vtk against --csv 0 on a 48 MB binary file, then --plot
# of a million particles against a hundred thousand, then the dump and the
# Python module on files of up to 65,536 variables of one name.
bench-dump: bench-build
	bench/dump_export_bench.sh build/bench
	bench/dump_plot_bench.sh build/bench
	bench/repeated_names_bench.py build/bench

# zuravavere-append against the converter on text inputs, against cat and cp
# on a 288 MB binary input, and one step onto a 2.4 GB output of 4,096
# blocks against one of 1 block (BENCH_RUNS timed runs each, default 5).
BENCH_RUNS ?= 5
bench-append: bench-build
	bench/append_bench.py build/bench --runs $(BENCH_RUNS)

# Peak memory on endless streams of one byte into the items of a file.
bench-memory: bench-build
	bench/endless_input_memory.py build/bench

# Peak memory of zuravavere-dump, each mode, on sparse files whose header and
# blocks claim more than a file holds, and on the widest header there is.
bench-dump-memory: bench-build
	bench/dump_sparse_memory.py build/bench

# The ParaView reader against zuravavere-dump --vtk and ParaView's reader of
# the .pvd, on a 5-step series of 250,000 particles a step (13 columns, 65 MB).
bench-paraview: bench-build
	tools/install_paraview_packages.sh
	bench/paraview_read_bench.sh build/bench

# The Python package's to_dataframe against a plain np.concatenate of the
# same columns, on 50 MB files of 13 fields a record, side by side.
bench-python:
	tests/python/install_test_packages.sh "$(ZURAVAVERE_TEST_PYTHON)"
	"$(ZURAVAVERE_TEST_PYTHON)" bench/python_dataframe_benchmark.py

bench-clean:
	rm -rf build/bench/data

# clang-format, installed with apt-get when missing.
INSTALL_FORMAT_TOOL = tools/install_format_tool.sh

format:
	$(INSTALL_FORMAT_TOOL)
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# Fails, naming the lines, where `make format` would change a tracked source.
format-check:
	$(INSTALL_FORMAT_TOOL)
	clang-format --dry-run -Werror $$(git ls-files '*.cpp' '*.h')

# clang-tidy with .clang-tidy on every file of the test build's compile
# database (so new and moved files are covered), and the headers of src/ and
# tests/ they include. On demand: about five minutes on two cores.
TIDY_JOBS ?= 2
tidy:
	$(INSTALL_BUILD_PACKAGES)
	cmake --preset test
	run-clang-tidy -quiet -j $(TIDY_JOBS) -p build/test

clean:
	rm -rf build examples/*_bin.ztp examples/run_vtk examples/run_frames
