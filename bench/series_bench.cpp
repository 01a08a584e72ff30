/*
 * Times the converter on whole series of inputs given to it in one run, on every core and on one
 * thread, and for some series also against the baseline started once per input. Inputs are
 * generated into the data folder first and stay there, so a later benchmark can reuse them.
 * Measuring then turns a table entry into a result: interleaved rounds give samples, the samples
 * become summaries, and the outputs of the two thread settings are compared. The report is printed
 * last, from the finished results, so a failure in any series ends the benchmark before its rows
 * appear.
 */
#include "series_bench.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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

// A series of inputs converted by one run, in a folder of the data folder
// named after it; its files are NAME/NAME_0001.ztp and on.
struct Series {
    // Serves as folder name, file name prefix and row label at once, so it must be unique in the
    // table.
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
// With no baseline files, mid is judged on how it gains from threads; tiny is judged against the
// baseline on its first 250 inputs and on the time for all 2,000.
constexpr Series kSeries[] = {
    {"mid", 200, 6'000, 8, 0, 0, 0},
    {"tiny", 2'000, 110, 3, 5, 15, 250},
};

// INDEX counts from 0 but the names count from 1: index 0 of mid is mid/mid_0001.ztp. The result
// is relative to the data folder, as run_process needs it; direct file calls must wrap it in
// data_path.
std::string series_file(const Series& series, int index) {
    char name[64];
    std::snprintf(name, sizeof name, "%s/%s_%04d.ztp", series.name, series.name, index + 1);
    return name;
}

// This must be the name the converter itself picks for the series, mid/mid__bin.ztp for mid,
// because the removals between runs and the final comparison find the output by it.
std::string series_output(const Series& series) {
    return std::string(series.name) + "/" + series.name + "__bin.ztp";
}

void generate_series_if_missing(const Series& series) {
    // The files are made in order and a failed run ends the benchmark, so the last name stands for
    // the whole series. A series stopped before its last file is made again from the first.
    // Changing only the points or variables in the table leaves files already there in use.
    if (file_size(data_path(series_file(series, series.files - 1)))) {
        return;
    }
    const std::string folder = data_path(series.name);
    // A folder that is already there is accepted, since an earlier, interrupted generation leaves
    // one behind.
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        fail("cannot create " + folder);
    }
    std::printf("generating %d inputs of %lld points in %s ... ", series.files,
                static_cast<long long>(series.points), folder.c_str());
    // The line has no newline yet, so without the flush it could stay in the buffer until the
    // generation is over.
    std::fflush(stdout);
    mark_progress_line(true);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < series.files; ++i) {
        // The generator takes its arguments by position. The last of these differs from file to
        // file: 1000 for the first input and 1199 for the last of mid.
        std::vector<std::string> args = {kGeneratorPath,
                                         std::to_string(series.points),
                                         std::to_string(series.variables),
                                         series_file(series, i),
                                         "2",
                                         std::to_string(1000 + i)};
        // The path lengths are optional and come last, so leaving both out gives the generator's
        // defaults.
        if (series.min_path_points > 0) {
            args.push_back(std::to_string(series.min_path_points));
            args.push_back(std::to_string(series.max_path_points));
        }
        run_process(args);
    }
    std::printf("%.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    mark_progress_line(false);
}

// The series pointer refers to an entry of kSeries, which outlives every result. The two head
// summaries are set together or not at all, so the report tests just the first of them.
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
    // The processes run one after another, so their times add up while their memory does not:
    // peaks of 3 and 5 MiB give 5, not 8.
    Sample total{0, 0, 0};
    // Each process writes to this same name, so one removal after the loop is enough.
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

// Two argument lists are built in one pass: all inputs, and the first baseline_files of them, with
// the byte count of each kept apart so that MB/s is worked out from the files a row really covers.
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
    mark_progress_line(true);
    // The position is the meaning here: 0 is all cores, 1 is one thread, 2 is the converter on the
    // first inputs and 3 the baseline on them. The pushes in the round below and the summaries at
    // the end must keep this order; 2 and 3 stay empty without a baseline.
    std::vector<Sample> samples[4];
    // Round -1 is the warm-up, whose samples are dropped: with 5 runs there are six rounds and
    // five samples kept.
    for (int round = -1; round < runs; ++round) {
        const std::vector<Sample> taken = [&] {
            std::vector<Sample> round_samples;
            // All converter runs of a series write the same output name, so it is removed and the
            // disk synced before the next one starts, outside the timed process.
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
    mark_progress_line(false);

    // The same output on every core as on one.
    run_process(all);
    // The one-thread run writes to the same name, so the first output has to be moved aside before
    // it starts.
    const std::string kept = output + ".all";
    std::rename(output.c_str(), kept.c_str());
    run_process(all, "1");
    // A header of 0 bytes and records of 1 byte make this a comparison of the whole files, byte by
    // byte.
    if (const auto difference = compare_files(kept, output, 0, 1)) {
        fail(std::string("the ") + series.name +
             " series' outputs on all cores and on one thread are not the same: " + *difference);
    }
    std::remove(kept.c_str());
    std::remove(output.c_str());

    result.all_cores = summarise("converter", samples[0]);
    result.one_thread = summarise("1 thread", samples[1]);
    if (series.baseline_files > 0) {
        // Both converter summaries carry the same label; in the report the number of inputs tells
        // them apart.
        result.head_converter = summarise("converter", samples[2]);
        result.head_baseline = summarise("baseline", samples[3]);
    }
    return result;
}

// FILES and BYTES must describe the same inputs as S, since both rates divide them by its median:
// 250 inputs in 0.5 s print as 500 inputs/s. The column widths match the heading in
// print_series_report.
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
        // One thread is divided by all cores, so 4.00x means that the run on all cores took a
        // quarter of the time.
        std::printf("  %-6s 1-thread/all-cores time %6.2fx\n", r.series->name,
                    r.one_thread.median / r.all_cores.median);
        if (r.head_converter) {
            std::printf("  %-6s baseline/converter speed-up on the first %d inputs %6.2fx\n",
                        r.series->name, r.series->baseline_files,
                        r.head_baseline->median / r.head_converter->median);
        }
    }
    std::printf("\nTargets\n");
    // The lambda reads this buffer by reference, so the measured figure must be formatted into it
    // before each call of target.
    char value[32];
    const auto target = [&value](const std::string& what, bool holds) {
        print_target(what, value, holds);
    };
    for (const SeriesResult& r : results) {
        const double threads = r.one_thread.median / r.all_cores.median;
        // Such a series has no head summaries, and the continue keeps the code below from reading
        // them.
        if (r.series->baseline_files == 0) {
            std::snprintf(value, sizeof value, "%.2fx", threads);
            target("all cores >= " + limit_text(kSeriesThreadTarget) + "x the 1-thread run on " +
                       r.series->name,
                   threads >= kSeriesThreadTarget);
            continue;
        }
        // Both summaries are present here, because measure_series fills them whenever
        // baseline_files is above 0.
        const double speed_up = r.head_baseline->median / r.head_converter->median;
        std::snprintf(value, sizeof value, "%.2fx", speed_up);
        target("converter >= " + limit_text(kTinySpeedUpTarget) + "x baseline on " +
                   std::to_string(r.series->baseline_files) + " " + r.series->name + " inputs",
               speed_up >= kTinySpeedUpTarget);
        std::snprintf(value, sizeof value, "%.3f s", r.all_cores.median);
        target("all " + std::to_string(r.series->files) + " " + r.series->name +
                   " inputs <= " + limit_text(kTinySeriesSeconds) + " s",
               r.all_cores.median <= kTinySeriesSeconds);
    }
}

}  // namespace

// Every series is generated before the first is timed, so a missing input does not put generator
// work between two measurements. RUNS must be at least 1, as a summary needs a sample.
void run_series(int runs) {
    for (const Series& series : kSeries) {
        generate_series_if_missing(series);
    }
    std::vector<SeriesResult> series_results;
    for (const Series& series : kSeries) {
        series_results.push_back(measure_series(series, runs));
    }
    print_series_report(series_results);
}

}  // namespace zuravavere::bench
