// A run's inputs in command-line order, each converted into one block of the
// one output: on the calling thread alone, or by the parallel conversion,
// whose threads read and parse ahead. Either way the console and the output
// are byte for byte the same.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "output/file_identity.h"
#include "output/step_block.h"
#include "reader/conversion_input.h"

namespace zuravavere {

class InputSeries {
  public:
    virtual ~InputSeries() = default;

    // Opens the next input; throws what opening it threw, and "output file
    // is also an input" for an input that is the output.
    virtual void open_next() = 0;
    // The output has been created as OUTPUT, once the first input is open:
    // no later input is opened before this is known.
    virtual void output_opened(const FileIdentity& output) = 0;
    // Converts the input open_next() opened: appends its block to OUTPUT and
    // prints its report lines. On any failure the output is cut back to
    // where this input began and the failure propagates.
    virtual void convert_next(ParticleFile& output, const InputDescription& description) = 0;
};

struct StartedSeries {
    std::unique_ptr<InputSeries> series;
    // Why the series has fewer threads than asked for, the text of a
    // warning; empty when it has them all.
    std::string warning;
};

// The series of INPUT_NAMES, which must outlive it: the one-thread series for
// options.threads 1 or no input, else the parallel one, its threads started
// and waiting for the first open_next(). Where some threads cannot start, the
// parallel series has those that did; where the reading thread or every
// parser thread cannot, or the slots' memory cannot be had, the one-thread
// series converts instead. Either way the warning says so.
StartedSeries make_input_series(const std::vector<std::string>& input_names,
                                const ConversionOptions& options);

}  // namespace zuravavere
