/*
 * Picks the series that converts a run and words the warning for threads that did not start.
 * make_input_series() tries the parallel conversion when more than one thread is asked for and
 * there is an input, and keeps it if at least one parser thread runs. Otherwise it falls back to
 * the calling thread alone. ParallelSeries holds no logic of its own: it passes calls on to the
 * conversion it owns.
 */
#include "conversion/input_series.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "conversion/one_thread_series.h"
#include "pipeline/parallel_conversion.h"

namespace zuravavere {

namespace {

class ParallelSeries : public InputSeries {
  public:
    ParallelSeries(const std::vector<std::string>& input_names, const ConversionOptions& options)
        : conversion_(input_names, options) {}

    int parser_threads() const noexcept { return conversion_.parser_threads(); }
    int start_error() const noexcept { return conversion_.start_error(); }

    void open_next() override { conversion_.open_next(); }
    void output_opened(const FileIdentity& output) override { conversion_.output_opened(output); }
    void convert_next(ParticleFile& output, const InputDescription& description) override {
        conversion_.convert_next(output, description);
    }

  private:
    ParallelConversion conversion_;
};

// For 8 requested and 5 started it says "3 of 8 threads could not start (...); converting with 5".
// With none started the last number is 1, since the calling thread still converts.
std::string threads_warning(int requested, int started, int error) {
    const int converting = started > 0 ? started : 1;
    return std::to_string(requested - started) + " of " + std::to_string(requested) +
           " threads could not start (" + std::strerror(error) + "); converting with " +
           std::to_string(converting);
}

}  // namespace

StartedSeries make_input_series(const std::vector<std::string>& input_names,
                                const ConversionOptions& options) {
    if (options.threads <= 1 || input_names.empty()) {
        return {std::make_unique<OneThreadSeries>(input_names, options), {}};
    }
    int error = 0;
    try {
        auto parallel = std::make_unique<ParallelSeries>(input_names, options);
        const int started = parallel->parser_threads();
        error = parallel->start_error();
        if (started > 0) {
            std::string warning =
                error == 0 ? std::string() : threads_warning(options.threads, started, error);
            return {std::move(parallel), std::move(warning)};
        }
    } catch (const std::bad_alloc&) {
        // The exception left no start error to read, so this supplies the code whose text the
        // warning shows.
        error = ENOMEM;
    }
    return {std::make_unique<OneThreadSeries>(input_names, options),
            threads_warning(options.threads, 0, error)};
}

}  // namespace zuravavere
