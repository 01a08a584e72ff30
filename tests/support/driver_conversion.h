// One input converted through the tool's driver, as the fuzz target and the
// tests run it.
#pragma once

#include <string>
#include <vector>

#include "conversion_check.h"

namespace zuravavere::testing {

// Converts INPUT_PATH alone, with STEP_TEXT as the step text of its name,
// into OUTPUT_PATH on THREADS parser threads (1: the one-thread reader), in
// debug mode: the trace lines are code paths too.
ConversionOutcome convert_through_driver(const std::string& input_path,
                                         const std::string& output_path,
                                         const std::string& step_text, int threads);

// Converts INPUT_PATHS as one series, STEP_TEXTS the step texts of their
// names, into OUTPUT_PATH, the same way; with -s when SWAPPED.
ConversionOutcome convert_series_through_driver(const std::vector<std::string>& input_paths,
                                                const std::vector<std::string>& step_texts,
                                                const std::string& output_path, int threads,
                                                bool swapped);

}  // namespace zuravavere::testing
