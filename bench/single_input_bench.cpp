/*
 * Times the converter on one input at a time, next to the baseline, a plain read of the file and
 * variants of the converter itself. The chosen inputs are generated if absent, then each is
 * measured in rounds that run every program in turn, and the samples become one summary per
 * program. The converter's output is needed after the rounds: the dump may be timed on it, it is
 * compared with the one-thread output, and the check against the baseline comes last because it
 * deletes the file. Results are collected for all inputs before the report, since some ratios and
 * targets need both sizes.
 */
#include "single_input_bench.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bench_environment.h"
#include "bench_targets.h"
#include "file_comparison.h"
#include "process_timing.h"
#include "timing_summary.h"

namespace zuravavere::bench {

namespace {

// The generator is given this number and check_outputs works out the expected file size from it,
// so inputs generated with another value must be deleted when it changes.
constexpr std::int64_t kVariables = 8;
// The baseline needs about 20 s a run on the large input; three runs keep
// the whole benchmark within a few minutes.
constexpr int kBaselineLargeRuns = 3;
// The input whose output zuravavere-dump's table is timed on.
constexpr const char* kDumpTimedInput = "large";

// No digits in the names: the converter would take them as a step number.
struct Input {
    const char* name;
    std::int64_t points;
    // Caps the baseline's timed runs at kBaselineLargeRuns; the other programs keep the full
    // number.
    bool baseline_runs_reduced;
};
// The order matters: print_report takes a result that points at the first entry as the small one
// and any other as the large one.
constexpr Input kInputs[] = {{"small", 1'000'000, false}, {"large", 10'000'000, true}};

// One row's command and how to run it. The output name is what gets deleted before each run, so it
// must match what the program really writes.
struct Program {
    std::string label;
    std::vector<std::string> args;
    // Timed runs; the warm-up comes on top of these.
    int runs;
    std::string output;             // in the data folder; empty when the program writes none
    const char* threads = nullptr;  // ZURAVAVERE_THREADS, when set
};

// measure starts this off with a list of values in member order, so a member added or moved here
// needs the same change there. The input pointer must refer to an entry of kInputs, as its address
// is compared later.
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
    // Any existing file of this name is taken as it is; its size is not compared with the number
    // of points here.
    if (file_size(path)) {
        return;
    }
    std::printf("generating %s: %lld points, %lld variables ... ", path.c_str(),
                static_cast<long long>(input.points), static_cast<long long>(kVariables));
    std::fflush(stdout);
    mark_progress_line(true);
    const Sample sample =
        run_process({kGeneratorPath, std::to_string(input.points), std::to_string(kVariables),
                     std::string(input.name) + ".ztp"});
    std::printf("%.1f s\n", sample.seconds);
    mark_progress_line(false);
}

// Checks the plain converter output by size and then against the baseline's, and deletes both. It
// must therefore come after everything else that reads the converter's output.
void check_outputs(const Input& input) {
    const std::string converter_output = data_path(std::string(input.name) + "_bin.ztp");
    const std::string baseline_output = data_path(std::string(input.name) + "_baseline.ztp");
    // With 8 variables the header is 96 + 80 * 8 = 736 bytes and a record 16 + 4 * 8 = 48, so the
    // small input must give 736 + 12 + 48,000,000 = 48,000,748 bytes.
    const std::int64_t header_bytes = 96 + 80 * kVariables;
    const std::int64_t record_bytes = 16 + 4 * kVariables;
    const std::int64_t expected = header_bytes + 12 + input.points * record_bytes;
    const auto size = file_size(converter_output);
    // The size is held against a figure worked out from the input, so two outputs cut short in the
    // same way would still be caught.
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
    // The file read here is the plain converter output, so this has to run after the timed rounds
    // and before check_outputs. The table goes to standard output, which run_process discards, so
    // there is no file to remove between rounds.
    const std::string output = std::string(input.name) + "_bin.ztp";
    std::printf("timing zuravavere-dump %s: 1 warm-up and %d timed run%s ...", output.c_str(), runs,
                runs == 1 ? "" : "s");
    std::fflush(stdout);
    mark_progress_line(true);
    std::vector<Sample> samples;
    for (int round = -1; round < runs; ++round) {
        const Sample sample = run_process({kDumpPath, output});
        if (round >= 0) {
            samples.push_back(sample);
        }
    }
    std::printf(" done\n");
    mark_progress_line(false);
    return summarise("dump table", samples);
}

// A second name for the input, so that the converter names its output after it.
std::string input_link(const Input& input, const std::string& suffix) {
    // For small and _sf the link is small_sf.ztp, and the converter's output is then
    // small_sf_bin.ztp.
    const std::string link = std::string(input.name) + suffix + ".ztp";
    // symlink fails when the name exists, so a link left by an earlier benchmark is removed first.
    std::remove(data_path(link).c_str());
    // The link holds the bare file name, which is resolved from the link's own folder and so finds
    // the input beside it.
    if (::symlink((std::string(input.name) + ".ztp").c_str(), data_path(link).c_str()) != 0) {
        fail("cannot link " + data_path(link));
    }
    return link;
}

// Runs all programs on one input, checks the outputs and returns the summaries. The plain outputs
// are removed by check_outputs, the links and their outputs at the end, so the input itself is
// what stays in the data folder.
Result measure(const Input& input, int runs) {
    const std::string file = std::string(input.name) + ".ztp";
    const std::string baseline_output = std::string(input.name) + "_baseline.ztp";
    // Outputs left by an earlier benchmark are cleared, so that the checks below cannot pass on
    // old files.
    std::remove(data_path(std::string(input.name) + "_bin.ztp").c_str());
    std::remove(data_path(baseline_output).c_str());

    // With 5 runs asked for, the baseline gets 3 on the large input and 5 on the small one; with 2
    // asked for, it gets 2 on both.
    const int baseline_runs =
        input.baseline_runs_reduced ? std::min(runs, kBaselineLargeRuns) : runs;
    // The code below picks programs by their place in this list: 0 is the plain converter, 1 the
    // baseline and 4 the one-thread run. New entries belong at the end, with a summary of their
    // own. Building the list also creates the links. The script commands are one string each,
    // because script hands them to a shell; its -e option passes on the converter's exit status,
    // without which a failed run would look like a good one.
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
    // The summaries start empty and are filled after the checks; the size is kept now for the MB/s
    // columns.
    Result result{&input, *bytes, {}, {}, {}, {}, {}, {}, {}, std::nullopt, 0};
    std::printf("timing %s (%.1f MB): 1 warm-up and %d timed run%s each", file.c_str(),
                static_cast<double>(result.bytes) / 1e6, runs, runs == 1 ? "" : "s");
    if (baseline_runs != runs) {
        std::printf(" (baseline: %d)", baseline_runs);
    }
    std::printf(" ...");
    std::fflush(stdout);
    mark_progress_line(true);

    // Rounds take each program in turn, so a slow spell of the machine hits all of them.
    std::vector<std::vector<Sample>> samples(programs.size());
    // Round -1 is the warm-up for every program, and its samples are not kept.
    for (int round = -1; round < runs; ++round) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            // A program with fewer runs drops out of the later rounds: with 3 runs it takes part
            // in rounds -1, 0, 1 and 2.
            if (round >= programs[p].runs) {
                continue;
            }
            // Start each run from a clean disk state: otherwise the write-back of the
            // last run's output, and truncating it, would be timed as this run's work.
            if (!programs[p].output.empty()) {
                // The read floor has no output to remove, but the disk is synced before it all the
                // same, so it starts like the others.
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
    mark_progress_line(false);
    if (std::string(input.name) == kDumpTimedInput) {
        // The converter's last run left its output for the dump to read.
        result.dump_table = time_dump_table(input, runs);
        // The size is read while the file still exists; print_dump_row needs it for its own MB/s.
        result.output_bytes = file_size(data_path(programs[0].output)).value_or(0);
    }
    // The whole files are compared byte by byte. Here too the plain output must still be there, so
    // this comes before check_outputs.
    if (const auto difference =
            compare_files(data_path(programs[0].output), data_path(programs[4].output), 0, 1)) {
        fail("the converter's outputs on all cores and on one thread are not the same: " +
             *difference);
    }
    check_outputs(input);

    // The numbers follow the order of the programs list, not that of the members of Result.
    result.converter = summarise(programs[0].label, samples[0]);
    result.baseline = summarise(programs[1].label, samples[1]);
    result.read_floor = summarise(programs[2].label, samples[2]);
    result.swap_scale = summarise(programs[3].label, samples[3]);
    result.one_thread = summarise(programs[4].label, samples[4]);
    result.terminal = summarise(programs[5].label, samples[5]);
    result.no_progress = summarise(programs[6].label, samples[6]);
    // These suffixes must be the ones given to input_link above. Removing a link leaves the input
    // it points to in place.
    for (const char* suffix : {"_sf", "_one", "_tty", "_bar"}) {
        std::remove(data_path(std::string(input.name) + suffix + ".ztp").c_str());
        std::remove(data_path(std::string(input.name) + suffix + "_bin.ztp").c_str());
    }
    return result;
}

// Both rates use the median: 10,000,000 points in 2 s print as 5.00 Mpoints/s. The widths follow
// the heading in print_report.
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

// Prints the rows, then the notes that explain them, the ratios and the targets. It works with one
// result or two; figures that need both sizes are left out when just one input was run.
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
        // The note appears when the baseline was really cut, so not with 3 runs or fewer.
        if (result.baseline.runs < result.converter.runs) {
            std::printf(
                "The baseline has %d timed runs on %s: it takes %.0f s a run there, and no "
                "target uses that time.\n",
                result.baseline.runs, result.input->name, result.baseline.median);
        }
    }

    std::printf("\nRatios (of medians)\n");
    for (const Result& result : results) {
        // The read floor is the time cat takes on the same file, so the second ratio shows how
        // much the converter costs beyond reading its input.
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
        // Both runs go through script, so its own cost is on both sides of this ratio.
        std::printf("  %-6s terminal / terminal without the progress line %6.2fx\n",
                    result.input->name, result.terminal.median / result.no_progress.median);
        if (result.dump_table) {
            std::printf("  %-6s dump-table/converter time    %6.2fx\n", result.input->name,
                        result.dump_table->median / result.converter.median);
        }
    }
    // Either pointer stays null when its input was not chosen, and each use below tests for that.
    // They point into RESULTS, so they are valid as long as it is unchanged.
    const Result* small = nullptr;
    const Result* large = nullptr;
    for (const Result& result : results) {
        (result.input == &kInputs[0] ? small : large) = &result;
    }
    if (small != nullptr && large != nullptr) {
        // The input ratio is printed beside the time ratios as the yardstick: the large input has
        // 10 times the points, so times that grow with the input come out near 10.
        std::printf(
            "  large/small converter time %6.2fx, user CPU time %6.2fx (input %.2fx larger)\n",
            large->converter.median / small->converter.median,
            large->converter.user_seconds / small->converter.user_seconds,
            static_cast<double>(large->bytes) / static_cast<double>(small->bytes));
    }

    std::printf("\nTargets\n");
    // Each target call prints what this buffer holds, so the figure has to be formatted into it
    // just before.
    char value[32];
    const auto target = [&value](const std::string& what, bool holds) {
        print_target(what, value, holds);
    };
    // The speed-up over the baseline and the gain from threads are judged on the small input
    // alone, where the baseline has its full number of runs.
    if (small != nullptr) {
        const double speed_up = small->baseline.median / small->converter.median;
        std::snprintf(value, sizeof value, "%.2fx", speed_up);
        target("converter >= " + limit_text(kSpeedUpTarget) + "x faster than baseline on small",
               speed_up >= kSpeedUpTarget);
        const double threads = small->one_thread.median / small->converter.median;
        std::snprintf(value, sizeof value, "%.2fx", threads);
        target("all cores >= " + limit_text(kThreadSpeedUpTarget) + "x the 1-thread run on small",
               threads >= kThreadSpeedUpTarget);
    }
    for (const Result& result : results) {
        // This is the largest peak of the timed runs, so a single run above the limit misses the
        // target.
        const double rss = result.converter.peak_rss_mib;
        std::snprintf(value, sizeof value, "%.1f MiB", rss);
        target(
            "converter peak RSS <= " + limit_text(kRssTargetMiB) + " MiB on " + result.input->name,
            rss <= kRssTargetMiB);
    }
    if (small != nullptr && large != nullptr) {
        const double scaling = large->converter.median / small->converter.median;
        std::snprintf(value, sizeof value, "%.2fx", scaling);
        target("large time <= " + limit_text(kScalingTarget) + "x small time",
               scaling <= kScalingTarget);
        // User CPU time is held to the same limit as elapsed time, so extra work on the large
        // input shows even where more cores hide it from the clock.
        const double cpu = large->converter.user_seconds / small->converter.user_seconds;
        std::snprintf(value, sizeof value, "%.2fx", cpu);
        target("large user CPU <= " + limit_text(kScalingTarget) + "x small user CPU",
               cpu <= kScalingTarget);
    }
    for (const Result& result : results) {
        const double cost = result.swap_scale.median / result.converter.median;
        std::snprintf(value, sizeof value, "%.2fx", cost);
        target(
            "-s -f 2 time <= " + limit_text(kOptionCostLimit) + "x plain on " + result.input->name,
            cost <= kOptionCostLimit);
        // script(1) itself costs a fork, a shell and a pseudo-terminal, some 20 ms:
        // the progress line is judged against the same run without it.
        const double terminal_cost = result.terminal.median / result.no_progress.median;
        std::snprintf(value, sizeof value, "%.2fx", terminal_cost);
        target("progress line time <= " + limit_text(kOptionCostLimit) + "x none on " +
                   result.input->name,
               terminal_cost <= kOptionCostLimit);
    }
    for (const Result& result : results) {
        if (result.dump_table) {
            // The printed text speaks of the converter's time and not of the limit's value, so a
            // change of kDumpCostLimit may need new wording here.
            const double ratio = result.dump_table->median / result.converter.median;
            std::snprintf(value, sizeof value, "%.2fx", ratio);
            target(std::string("dump table of ") + result.input->name +
                       " output <= converter time on " + result.input->name,
                   ratio <= kDumpCostLimit);
        }
    }
}

}  // namespace

// A name that matches no input leaves the list empty, and nothing is then timed or printed. RUNS
// must be at least 1, because each summary needs a sample.
void run_single_inputs(const std::string& only, int runs) {
    std::vector<const Input*> inputs;
    for (const Input& input : kInputs) {
        if (only.empty() || only == input.name) {
            // The address is that of the table entry, not of a copy, which print_report relies on
            // to tell small from large.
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
}

}  // namespace zuravavere::bench
