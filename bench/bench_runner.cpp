// Times the converter, as a whole process, against two references on the same
// generated inputs: the formatted-read baseline and the read floor (cat); and
// against itself on one thread (ZURAVAVERE_THREADS=1). The run fails when
// the converter's output differs from the baseline's or from its one-thread
// output. On the large input it also times zuravavere-dump's table of the
// converter's output. Then two series of inputs: 200 of about 1 MB, and 2,000
// of about 10 KB, whose first 250 the baseline converts one process per file.
//   bench_runner [--runs N] [--only small|large|series]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kConverterPath = ZURAVAVERE_CONVERTER;
constexpr const char* kBaselinePath = ZURAVAVERE_BASELINE;
constexpr const char* kGeneratorPath = ZURAVAVERE_GENERATOR;
constexpr const char* kDumpPath = ZURAVAVERE_DUMP;
constexpr const char* kDataDir = ZURAVAVERE_BENCH_DATA;

constexpr std::int64_t kVariables = 8;
constexpr int kDefaultRuns = 5;
// The baseline needs about 20 s a run on the large input; three runs keep
// the whole benchmark within a few minutes.
constexpr int kBaselineLargeRuns = 3;

constexpr int kSpeedUpTarget = 15;
// Every core against one thread, on this 2-core machine.
constexpr double kThreadSpeedUpTarget = 1.7;
constexpr int kRssTargetMiB = 32;
constexpr int kScalingTarget = 11;
// Inspecting an output should cost no more than making it.
constexpr const char* kDumpTimedInput = "large";
// -s and -f must cost nothing: their run may be at most this much slower.
constexpr double kOptionCostLimit = 1.05;

// No digits in the names: the converter would take them as a step number.
struct Input {
    const char* name;
    std::int64_t points;
    bool baseline_runs_reduced;
};
constexpr Input kInputs[] = {{"small", 1'000'000, false}, {"large", 10'000'000, true}};

// Set while a progress line waits for its end.
bool progress_line_open = false;

[[noreturn]] void fail(const std::string& message) {
    if (progress_line_open) {
        std::putchar('\n');
    }
    std::fflush(stdout);
    std::fprintf(stderr, "bench_runner: %s\n", message.c_str());
    std::exit(1);
}

std::string data_path(const std::string& file) {
    return std::string(kDataDir) + "/" + file;
}

std::optional<std::int64_t> file_size(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(info.st_size);
}

struct Sample {
    double seconds;
    double peak_rss_mib;
    double user_seconds;
};

// Runs argv in the data folder (relative names keep digits of the folder's
// path out of the step number) with standard output on /dev/null, and waits
// for it.
Sample run_process(const std::vector<std::string>& args, const char* threads = nullptr) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) {
        fail(std::string("fork: ") + std::strerror(errno));
    }
    if (pid == 0) {
        const int null_fd = ::open("/dev/null", O_WRONLY);
        if (::chdir(kDataDir) != 0 || null_fd < 0 || ::dup2(null_fd, STDOUT_FILENO) < 0) {
            ::_exit(126);
        }
        ::close(null_fd);
        if (threads != nullptr) {
            ::setenv("ZURAVAVERE_THREADS", threads, 1);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            fail(std::string("wait4: ") + std::strerror(errno));
        }
    }
    const auto stop = std::chrono::steady_clock::now();

    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string command;
        for (const std::string& arg : args) {
            command += (command.empty() ? "" : " ") + arg;
        }
        const std::string how = WIFEXITED(status)
                                    ? "exit status " + std::to_string(WEXITSTATUS(status))
                                    : "signal " + std::to_string(WTERMSIG(status));
        fail("`" + command + "` in " + kDataDir + " failed with " + how);
    }
    return {std::chrono::duration<double>(stop - start).count(),
            static_cast<double>(usage.ru_maxrss) / 1024.0,  // ru_maxrss is in KiB
            static_cast<double>(usage.ru_utime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec) / 1e6};
}

struct Summary {
    std::string label;
    int runs = 0;
    double median = 0;
    double min = 0;
    double max = 0;
    double peak_rss_mib = 0;  // largest over the timed runs
    double user_seconds = 0;  // median user CPU time
};

Summary summarise(const std::string& label, std::vector<Sample> samples) {
    std::sort(samples.begin(), samples.end(),
              [](const Sample& a, const Sample& b) { return a.seconds < b.seconds; });
    const std::size_t n = samples.size();
    Summary summary;
    summary.label = label;
    summary.runs = static_cast<int>(n);
    summary.median = n % 2 == 1 ? samples[n / 2].seconds
                                : (samples[n / 2 - 1].seconds + samples[n / 2].seconds) / 2;
    summary.min = samples.front().seconds;
    summary.max = samples.back().seconds;
    std::vector<double> user;
    for (const Sample& sample : samples) {
        summary.peak_rss_mib = std::max(summary.peak_rss_mib, sample.peak_rss_mib);
        user.push_back(sample.user_seconds);
    }
    std::sort(user.begin(), user.end());
    summary.user_seconds = n % 2 == 1 ? user[n / 2] : (user[n / 2 - 1] + user[n / 2]) / 2;
    return summary;
}

struct Program {
    std::string label;
    std::vector<std::string> args;
    int runs;
    std::string output;             // in the data folder; empty when the program writes none
    const char* threads = nullptr;  // ZURAVAVERE_THREADS, when set
};

struct Result {
    const Input* input;
    std::int64_t bytes;
    Summary converter;
    Summary one_thread;  // the converter with ZURAVAVERE_THREADS=1
    Summary baseline;
    Summary read_floor;
    Summary swap_scale;   // the converter with -s -f 2
    Summary terminal;     // the converter on a pseudo-terminal, drawing its progress line
    Summary no_progress;  // the same with standard error away from the terminal: no progress line
    std::optional<Summary> dump_table;  // kDumpTimedInput only
    std::int64_t output_bytes = 0;
};

void generate_if_missing(const Input& input) {
    const std::string path = data_path(std::string(input.name) + ".ztp");
    if (file_size(path)) {
        return;
    }
    std::printf("generating %s: %lld points, %lld variables ... ", path.c_str(),
                static_cast<long long>(input.points), static_cast<long long>(kVariables));
    std::fflush(stdout);
    progress_line_open = true;
    const Sample sample =
        run_process({kGeneratorPath, std::to_string(input.points), std::to_string(kVariables),
                     std::string(input.name) + ".ztp"});
    std::printf("%.1f s\n", sample.seconds);
    progress_line_open = false;
}

// Reads up to size bytes, fewer only at the end of the file.
std::size_t read_full(int fd, char* buffer, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(fd, buffer + filled, size - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            fail(std::string("read error while comparing outputs: ") + std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

// The first difference between two files, or nothing when they are equal.
std::optional<std::string> compare_files(const std::string& a_path, const std::string& b_path,
                                         std::int64_t header_bytes, std::int64_t record_bytes) {
    const int a = ::open(a_path.c_str(), O_RDONLY);
    const int b = ::open(b_path.c_str(), O_RDONLY);
    if (a < 0 || b < 0) {
        fail("cannot open " + (a < 0 ? a_path : b_path) + ": " + std::strerror(errno));
    }
    static char a_buffer[1 << 16];
    static char b_buffer[1 << 16];
    std::int64_t offset = 0;
    std::optional<std::string> difference;
    for (;;) {
        const std::size_t a_read = read_full(a, a_buffer, sizeof a_buffer);
        const std::size_t b_read = read_full(b, b_buffer, sizeof b_buffer);
        const std::size_t common = std::min(a_read, b_read);
        const auto mismatch = std::mismatch(a_buffer, a_buffer + common, b_buffer);
        if (mismatch.first != a_buffer + common) {
            const std::int64_t at = offset + (mismatch.first - a_buffer);
            difference = "first difference at byte " + std::to_string(at);
            if (at >= header_bytes + 12) {
                const std::int64_t record = (at - header_bytes - 12) / record_bytes + 1;
                difference->append(" (particle record " + std::to_string(record) + ")");
            }
            break;
        }
        offset += static_cast<std::int64_t>(common);
        if (a_read != b_read) {
            difference = "one file ends at byte " + std::to_string(offset) + ", the other goes on";
            break;
        }
        if (a_read == 0) {
            break;
        }
    }
    ::close(a);
    ::close(b);
    return difference;
}

void check_outputs(const Input& input) {
    const std::string converter_output = data_path(std::string(input.name) + "_bin.ztp");
    const std::string baseline_output = data_path(std::string(input.name) + "_baseline.ztp");
    const std::int64_t header_bytes = 96 + 80 * kVariables;
    const std::int64_t record_bytes = 16 + 4 * kVariables;
    const std::int64_t expected = header_bytes + 12 + input.points * record_bytes;
    const auto size = file_size(converter_output);
    if (!size || *size != expected) {
        fail(converter_output + ": expected " + std::to_string(expected) + " bytes, found " +
             (size ? std::to_string(*size) : "no file"));
    }
    if (const auto difference =
            compare_files(converter_output, baseline_output, header_bytes, record_bytes)) {
        fail("the converter's output " + converter_output + " and the baseline's " +
             baseline_output + " are not the same: " + *difference);
    }
    // Only the inputs are worth caching.
    std::remove(converter_output.c_str());
    std::remove(baseline_output.c_str());
}

// zuravavere-dump's table of the converter's output, one warm-up and RUNS timed runs.
Summary time_dump_table(const Input& input, int runs) {
    const std::string output = std::string(input.name) + "_bin.ztp";
    std::printf("timing zuravavere-dump %s: 1 warm-up and %d timed run%s ...", output.c_str(), runs,
                runs == 1 ? "" : "s");
    std::fflush(stdout);
    progress_line_open = true;
    std::vector<Sample> samples;
    for (int round = -1; round < runs; ++round) {
        const Sample sample = run_process({kDumpPath, output});
        if (round >= 0) {
            samples.push_back(sample);
        }
    }
    std::printf(" done\n");
    progress_line_open = false;
    return summarise("dump table", samples);
}

// A second name for the input, so that the converter names its output after it.
std::string input_link(const Input& input, const std::string& suffix) {
    const std::string link = std::string(input.name) + suffix + ".ztp";
    std::remove(data_path(link).c_str());
    if (::symlink((std::string(input.name) + ".ztp").c_str(), data_path(link).c_str()) != 0) {
        fail("cannot link " + data_path(link));
    }
    return link;
}

Result measure(const Input& input, int runs) {
    const std::string file = std::string(input.name) + ".ztp";
    const std::string baseline_output = std::string(input.name) + "_baseline.ztp";
    std::remove(data_path(std::string(input.name) + "_bin.ztp").c_str());
    std::remove(data_path(baseline_output).c_str());

    const int baseline_runs =
        input.baseline_runs_reduced ? std::min(runs, kBaselineLargeRuns) : runs;
    std::vector<Program> programs = {
        {"converter", {kConverterPath, file}, runs, std::string(input.name) + "_bin.ztp"},
        {"baseline", {kBaselinePath, file, baseline_output}, baseline_runs, baseline_output},
        {"read floor", {"cat", file}, runs, ""},
        // Through a link of another name, so that its output does not replace the plain one.
        {"-s -f 2",
         {kConverterPath, "-s", "-f", "2", input_link(input, "_sf")},
         runs,
         std::string(input.name) + "_sf_bin.ztp"},
        {"1 thread",
         {kConverterPath, input_link(input, "_one")},
         runs,
         std::string(input.name) + "_one_bin.ztp",
         "1"},
        // script(1) gives the converter a terminal, so the progress line is drawn.
        {"terminal",
         {"script", "-qec", std::string(kConverterPath) + " " + input_link(input, "_tty"),
          "/dev/null"},
         runs,
         std::string(input.name) + "_tty_bin.ztp"},
        // The same terminal with standard error elsewhere: script(1) costs the same, the
        // progress line is not drawn, so the two rows differ by the progress line alone.
        {"tty no bar",
         {"script", "-qec",
          std::string(kConverterPath) + " " + input_link(input, "_bar") + " 2>/dev/null",
          "/dev/null"},
         runs,
         std::string(input.name) + "_bar_bin.ztp"},
    };

    const auto bytes = file_size(data_path(file));
    if (!bytes) {
        fail("missing input " + data_path(file));
    }
    Result result{&input, *bytes, {}, {}, {}, {}, {}, {}, {}, std::nullopt, 0};
    std::printf("timing %s (%.1f MB): 1 warm-up and %d timed run%s each", file.c_str(),
                static_cast<double>(result.bytes) / 1e6, runs, runs == 1 ? "" : "s");
    if (baseline_runs != runs) {
        std::printf(" (baseline: %d)", baseline_runs);
    }
    std::printf(" ...");
    std::fflush(stdout);
    progress_line_open = true;

    // Rounds take each program in turn, so a slow spell of the machine hits all of them.
    std::vector<std::vector<Sample>> samples(programs.size());
    for (int round = -1; round < runs; ++round) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            if (round >= programs[p].runs) {
                continue;
            }
            // Start each run from a clean disk state: otherwise the write-back of the
            // last run's output, and truncating it, would be timed as this run's work.
            if (!programs[p].output.empty()) {
                std::remove(data_path(programs[p].output).c_str());
            }
            ::sync();
            const Sample sample = run_process(programs[p].args, programs[p].threads);
            if (round >= 0) {
                samples[p].push_back(sample);
            }
        }
    }
    std::printf(" done\n");
    progress_line_open = false;
    if (std::string(input.name) == kDumpTimedInput) {
        // The converter's last run left its output for the dump to read.
        result.dump_table = time_dump_table(input, runs);
        result.output_bytes = file_size(data_path(programs[0].output)).value_or(0);
    }
    if (const auto difference =
            compare_files(data_path(programs[0].output), data_path(programs[4].output), 0, 1)) {
        fail("the converter's outputs on all cores and on one thread are not the same: " +
             *difference);
    }
    check_outputs(input);

    result.converter = summarise(programs[0].label, samples[0]);
    result.baseline = summarise(programs[1].label, samples[1]);
    result.read_floor = summarise(programs[2].label, samples[2]);
    result.swap_scale = summarise(programs[3].label, samples[3]);
    result.one_thread = summarise(programs[4].label, samples[4]);
    result.terminal = summarise(programs[5].label, samples[5]);
    result.no_progress = summarise(programs[6].label, samples[6]);
    for (const char* suffix : {"_sf", "_one", "_tty", "_bar"}) {
        std::remove(data_path(std::string(input.name) + suffix + ".ztp").c_str());
        std::remove(data_path(std::string(input.name) + suffix + "_bin.ztp").c_str());
    }
    return result;
}

void print_row(const Result& result, const Summary& s) {
    const double mb = static_cast<double>(result.bytes) / 1e6;
    std::printf("%-6s %8.1f  %-10s %4d %9.3f %8.3f %8.3f %9.1f %10.2f %13.1f %7.3f\n",
                result.input->name, mb, s.label.c_str(), s.runs, s.median, s.min, s.max,
                mb / s.median, static_cast<double>(result.input->points) / s.median / 1e6,
                s.peak_rss_mib, s.user_seconds);
}

// As print_row, but the bytes read are the converter's output, not the input.
void print_dump_row(const Result& result, const Summary& s) {
    const double mb = static_cast<double>(result.output_bytes) / 1e6;
    std::printf("%-6s %8.1f  %-10s %4d %9.3f %8.3f %8.3f %9.1f %10.2f %13.1f\n", result.input->name,
                mb, s.label.c_str(), s.runs, s.median, s.min, s.max, mb / s.median,
                static_cast<double>(result.input->points) / s.median / 1e6, s.peak_rss_mib);
}

void print_report(const std::vector<Result>& results) {
    std::printf(
        "\nWhole processes, %lld variables per point; times in seconds (median, min, max of the "
        "timed runs);\n"
        "MB = 10^6 bytes of input; peak RSS is the largest ru_maxrss of the timed runs.\n\n",
        static_cast<long long>(kVariables));
    std::printf("%-6s %8s  %-10s %4s %9s %8s %8s %9s %10s %13s %7s\n", "input", "size MB",
                "program", "runs", "median s", "min s", "max s", "MB/s", "Mpoints/s",
                "peak RSS MiB", "user s");
    for (const Result& result : results) {
        print_row(result, result.converter);
        print_row(result, result.one_thread);
        print_row(result, result.baseline);
        print_row(result, result.read_floor);
        print_row(result, result.swap_scale);
        print_row(result, result.terminal);
        print_row(result, result.no_progress);
        if (result.dump_table) {
            print_dump_row(result, *result.dump_table);
        }
    }
    for (const Result& result : results) {
        if (result.dump_table) {
            std::printf(
                "The dump table row of %s reads the converter's output, so its size and MB/s are "
                "of that file.\n",
                result.input->name);
        }
    }

    for (const Result& result : results) {
        if (result.baseline.runs < result.converter.runs) {
            std::printf(
                "The baseline has %d timed runs on %s: it takes %.0f s a run there, and no "
                "target uses that time.\n",
                result.baseline.runs, result.input->name, result.baseline.median);
        }
    }

    std::printf("\nRatios (of medians)\n");
    for (const Result& result : results) {
        std::printf(
            "  %-6s baseline/converter speed-up %6.2fx   converter/read-floor time %6.2fx\n",
            result.input->name, result.baseline.median / result.converter.median,
            result.converter.median / result.read_floor.median);
        std::printf(
            "  %-6s 1-thread/all-cores time       %6.2fx   baseline/1-thread speed-up %6.2fx\n",
            result.input->name, result.one_thread.median / result.converter.median,
            result.baseline.median / result.one_thread.median);
        std::printf("  %-6s -s -f 2 / plain converter time %6.2fx\n", result.input->name,
                    result.swap_scale.median / result.converter.median);
        std::printf("  %-6s terminal / plain converter time %6.2fx\n", result.input->name,
                    result.terminal.median / result.converter.median);
        std::printf("  %-6s terminal / terminal without the progress line %6.2fx\n",
                    result.input->name, result.terminal.median / result.no_progress.median);
        if (result.dump_table) {
            std::printf("  %-6s dump-table/converter time    %6.2fx\n", result.input->name,
                        result.dump_table->median / result.converter.median);
        }
    }
    const Result* small = nullptr;
    const Result* large = nullptr;
    for (const Result& result : results) {
        (result.input == &kInputs[0] ? small : large) = &result;
    }
    if (small != nullptr && large != nullptr) {
        std::printf(
            "  large/small converter time %6.2fx, user CPU time %6.2fx (input %.2fx larger)\n",
            large->converter.median / small->converter.median,
            large->converter.user_seconds / small->converter.user_seconds,
            static_cast<double>(large->bytes) / static_cast<double>(small->bytes));
    }

    std::printf("\nTargets\n");
    char value[32];
    auto target = [&value](const std::string& what, bool holds) {
        std::printf("  %-46s %-10s %s\n", what.c_str(), value, holds ? "holds" : "MISSED");
    };
    if (small != nullptr) {
        const double speed_up = small->baseline.median / small->converter.median;
        std::snprintf(value, sizeof value, "%.2fx", speed_up);
        target("converter >= " + std::to_string(kSpeedUpTarget) + "x faster than baseline on small",
               speed_up >= kSpeedUpTarget);
        const double threads = small->one_thread.median / small->converter.median;
        std::snprintf(value, sizeof value, "%.2fx", threads);
        target("all cores >= 1.7x the 1-thread run on small", threads >= kThreadSpeedUpTarget);
    }
    for (const Result& result : results) {
        const double rss = result.converter.peak_rss_mib;
        std::snprintf(value, sizeof value, "%.1f MiB", rss);
        target("converter peak RSS <= " + std::to_string(kRssTargetMiB) + " MiB on " +
                   result.input->name,
               rss <= kRssTargetMiB);
    }
    if (small != nullptr && large != nullptr) {
        const double scaling = large->converter.median / small->converter.median;
        std::snprintf(value, sizeof value, "%.2fx", scaling);
        target("large time <= " + std::to_string(kScalingTarget) + "x small time",
               scaling <= kScalingTarget);
        const double cpu = large->converter.user_seconds / small->converter.user_seconds;
        std::snprintf(value, sizeof value, "%.2fx", cpu);
        target("large user CPU <= " + std::to_string(kScalingTarget) + "x small user CPU",
               cpu <= kScalingTarget);
    }
    for (const Result& result : results) {
        const double cost = result.swap_scale.median / result.converter.median;
        std::snprintf(value, sizeof value, "%.2fx", cost);
        target(std::string("-s -f 2 time <= 1.05x plain on ") + result.input->name,
               cost <= kOptionCostLimit);
        // script(1) itself costs a fork, a shell and a pseudo-terminal, some 20 ms:
        // the progress line is judged against the same run without it.
        const double terminal_cost = result.terminal.median / result.no_progress.median;
        std::snprintf(value, sizeof value, "%.2fx", terminal_cost);
        target(std::string("progress line time <= 1.05x none on ") + result.input->name,
               terminal_cost <= kOptionCostLimit);
    }
    for (const Result& result : results) {
        if (result.dump_table) {
            const double ratio = result.dump_table->median / result.converter.median;
            std::snprintf(value, sizeof value, "%.2fx", ratio);
            target(std::string("dump table of ") + result.input->name +
                       " output <= converter time on " + result.input->name,
                   ratio <= 1.0);
        }
    }
}

// A series of inputs converted by one run, in a folder of the data folder
// named after it; its files are NAME/NAME_0001.ztp and on.
struct Series {
    const char* name;
    int files;
    std::int64_t points;  // per file
    std::int64_t variables;
    std::int64_t min_path_points;  // 0: the generator's default path lengths
    std::int64_t max_path_points;
    // The baseline converts this many first files, one process per file, and
    // the converter the same files in one run; 0 for none.
    int baseline_files;
};
constexpr Series kSeries[] = {
    {"mid", 200, 6'000, 8, 0, 0, 0},
    {"tiny", 2'000, 110, 3, 5, 15, 250},
};
constexpr double kSeriesThreadTarget = 1.7;
constexpr double kTinySpeedUpTarget = 5.0;
// "Well under a second" for the whole tiny series.
constexpr double kTinySeriesSeconds = 0.5;

std::string series_file(const Series& series, int index) {
    char name[64];
    std::snprintf(name, sizeof name, "%s/%s_%04d.ztp", series.name, series.name, index + 1);
    return name;
}

std::string series_output(const Series& series) {
    return std::string(series.name) + "/" + series.name + "__bin.ztp";
}

void generate_series_if_missing(const Series& series) {
    if (file_size(data_path(series_file(series, series.files - 1)))) {
        return;
    }
    const std::string folder = data_path(series.name);
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        fail("cannot create " + folder);
    }
    std::printf("generating %d inputs of %lld points in %s ... ", series.files,
                static_cast<long long>(series.points), folder.c_str());
    std::fflush(stdout);
    progress_line_open = true;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < series.files; ++i) {
        std::vector<std::string> args = {kGeneratorPath,
                                         std::to_string(series.points),
                                         std::to_string(series.variables),
                                         series_file(series, i),
                                         "2",
                                         std::to_string(1000 + i)};
        if (series.min_path_points > 0) {
            args.push_back(std::to_string(series.min_path_points));
            args.push_back(std::to_string(series.max_path_points));
        }
        run_process(args);
    }
    std::printf("%.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    progress_line_open = false;
}

struct SeriesResult {
    const Series* series;
    std::int64_t bytes = 0;  // of all its inputs
    Summary all_cores;
    Summary one_thread;
    std::optional<Summary> head_converter;  // the first baseline_files inputs
    std::optional<Summary> head_baseline;   // the same, one process per input
    std::int64_t head_bytes = 0;
};

// The baseline on each of the first FILES inputs in turn, as one sample.
Sample run_baseline_per_file(const Series& series, int files) {
    Sample total{0, 0, 0};
    const std::string output = std::string(series.name) + "/baseline.out";
    for (int i = 0; i < files; ++i) {
        const Sample sample = run_process({kBaselinePath, series_file(series, i), output});
        total.seconds += sample.seconds;
        total.user_seconds += sample.user_seconds;
        total.peak_rss_mib = std::max(total.peak_rss_mib, sample.peak_rss_mib);
    }
    std::remove(data_path(output).c_str());
    return total;
}

SeriesResult measure_series(const Series& series, int runs) {
    SeriesResult result;
    result.series = &series;
    std::vector<std::string> all = {kConverterPath};
    std::vector<std::string> head = {kConverterPath};
    for (int i = 0; i < series.files; ++i) {
        all.push_back(series_file(series, i));
        const std::int64_t bytes = file_size(data_path(all.back())).value_or(0);
        result.bytes += bytes;
        if (i < series.baseline_files) {
            head.push_back(all.back());
            result.head_bytes += bytes;
        }
    }
    const std::string output = data_path(series_output(series));
    std::printf("timing the %s series (%d inputs, %.1f MB): 1 warm-up and %d timed runs each ...",
                series.name, series.files, static_cast<double>(result.bytes) / 1e6, runs);
    std::fflush(stdout);
    progress_line_open = true;
    std::vector<Sample> samples[4];
    for (int round = -1; round < runs; ++round) {
        const std::vector<Sample> taken = [&] {
            std::vector<Sample> round_samples;
            std::remove(output.c_str());
            ::sync();
            round_samples.push_back(run_process(all));
            std::remove(output.c_str());
            ::sync();
            round_samples.push_back(run_process(all, "1"));
            if (series.baseline_files > 0) {
                std::remove(output.c_str());
                ::sync();
                round_samples.push_back(run_process(head));
                round_samples.push_back(run_baseline_per_file(series, series.baseline_files));
            }
            return round_samples;
        }();
        if (round >= 0) {
            for (std::size_t p = 0; p < taken.size(); ++p) {
                samples[p].push_back(taken[p]);
            }
        }
    }
    std::printf(" done\n");
    progress_line_open = false;

    // The same output on every core as on one.
    run_process(all);
    const std::string kept = output + ".all";
    std::rename(output.c_str(), kept.c_str());
    run_process(all, "1");
    if (const auto difference = compare_files(kept, output, 0, 1)) {
        fail(std::string("the ") + series.name +
             " series' outputs on all cores and on one thread are not the same: " + *difference);
    }
    std::remove(kept.c_str());
    std::remove(output.c_str());

    result.all_cores = summarise("converter", samples[0]);
    result.one_thread = summarise("1 thread", samples[1]);
    if (series.baseline_files > 0) {
        result.head_converter = summarise("converter", samples[2]);
        result.head_baseline = summarise("baseline", samples[3]);
    }
    return result;
}

void print_series_row(const char* name, int files, std::int64_t bytes, const Summary& s) {
    const double mb = static_cast<double>(bytes) / 1e6;
    std::printf("%-6s %6d %8.1f  %-10s %4d %9.3f %8.3f %8.3f %9.1f %10.0f %13.1f\n", name, files,
                mb, s.label.c_str(), s.runs, s.median, s.min, s.max, mb / s.median,
                files / s.median, s.peak_rss_mib);
}

void print_series_report(const std::vector<SeriesResult>& results) {
    std::printf(
        "\nSeries of inputs converted by one run; the baseline converts one input per "
        "process,\nits time the sum over its processes and its RSS their largest.\n\n");
    std::printf("%-6s %6s %8s  %-10s %4s %9s %8s %8s %9s %10s %13s\n", "series", "inputs",
                "size MB", "program", "runs", "median s", "min s", "max s", "MB/s", "inputs/s",
                "peak RSS MiB");
    for (const SeriesResult& r : results) {
        print_series_row(r.series->name, r.series->files, r.bytes, r.all_cores);
        print_series_row(r.series->name, r.series->files, r.bytes, r.one_thread);
        if (r.head_converter) {
            print_series_row(r.series->name, r.series->baseline_files, r.head_bytes,
                             *r.head_converter);
            print_series_row(r.series->name, r.series->baseline_files, r.head_bytes,
                             *r.head_baseline);
        }
    }
    std::printf("\nRatios (of medians)\n");
    for (const SeriesResult& r : results) {
        std::printf("  %-6s 1-thread/all-cores time %6.2fx\n", r.series->name,
                    r.one_thread.median / r.all_cores.median);
        if (r.head_converter) {
            std::printf("  %-6s baseline/converter speed-up on the first %d inputs %6.2fx\n",
                        r.series->name, r.series->baseline_files,
                        r.head_baseline->median / r.head_converter->median);
        }
    }
    std::printf("\nTargets\n");
    char value[32];
    auto target = [&value](const std::string& what, bool holds) {
        std::printf("  %-46s %-10s %s\n", what.c_str(), value, holds ? "holds" : "MISSED");
    };
    for (const SeriesResult& r : results) {
        const double threads = r.one_thread.median / r.all_cores.median;
        if (r.series->baseline_files == 0) {
            std::snprintf(value, sizeof value, "%.2fx", threads);
            target(std::string("all cores >= 1.7x the 1-thread run on ") + r.series->name,
                   threads >= kSeriesThreadTarget);
            continue;
        }
        const double speed_up = r.head_baseline->median / r.head_converter->median;
        std::snprintf(value, sizeof value, "%.2fx", speed_up);
        target(std::string("converter >= 5x baseline on ") +
                   std::to_string(r.series->baseline_files) + " " + r.series->name + " inputs",
               speed_up >= kTinySpeedUpTarget);
        std::snprintf(value, sizeof value, "%.3f s", r.all_cores.median);
        target("all " + std::to_string(r.series->files) + " " + r.series->name + " inputs <= 0.5 s",
               r.all_cores.median <= kTinySeriesSeconds);
    }
}

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: bench_runner [--runs N] [--only small|large|series]\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char* argv[]) {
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
    std::vector<const Input*> inputs;
    for (const Input& input : kInputs) {
        if (only.empty() || only == input.name) {
            inputs.push_back(&input);
        }
    }
    for (const Input* input : inputs) {
        generate_if_missing(*input);
    }
    std::vector<Result> results;
    for (const Input* input : inputs) {
        results.push_back(measure(*input, runs));
    }
    if (!results.empty()) {
        print_report(results);
    }
    if (only.empty() || only == "series") {
        for (const Series& series : kSeries) {
            generate_series_if_missing(series);
        }
        std::vector<SeriesResult> series_results;
        for (const Series& series : kSeries) {
            series_results.push_back(measure_series(series, runs));
        }
        print_series_report(series_results);
    }
    return 0;
}
