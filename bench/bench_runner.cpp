// Times the converter as a whole process: the single-input rows, then the
// series rows (see single_input_bench.h and series_bench.h); the targets
// they are held to are in bench_targets.h.
//   bench_runner [--runs N] [--only small|large|series]
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_environment.h"
#include "series_bench.h"
#include "single_input_bench.h"

namespace {

constexpr int kDefaultRuns = 5;

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: bench_runner [--runs N] [--only small|large|series]\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace zuravavere::bench;
    int runs = kDefaultRuns;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
            if (runs < 1) {
                usage();
            }
        } else if (arg == "--only" && i + 1 < argc) {
            only = argv[++i];
            if (only != "small" && only != "large" && only != "series") {
                usage();
            }
        } else {
            usage();
        }
    }

    if (::mkdir(kDataDir, 0777) != 0 && errno != EEXIST) {
        fail(std::string("cannot create ") + kDataDir + ": " + std::strerror(errno));
    }
    run_single_inputs(only, runs);
    if (only.empty() || only == "series") {
        run_series(runs);
    }
    return 0;
}
