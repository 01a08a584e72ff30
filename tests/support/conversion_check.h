// What a conversion of one input did, and the checks that the fuzz target
// and the tests apply to it: threads change nothing, and the output holds
// exactly what the reference reader reads, or the run fails cleanly.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reference_reader.h"

namespace zuravavere::testing {

struct ConversionOutcome {
    int status = 0;                   // 0 on success, else the exit status
    bool on_standard_output = false;  // where a failure's message belongs
    std::string message;
    std::string console;  // every line printed before the end
    // The output file's bytes, when the run left one.
    std::optional<std::vector<unsigned char>> output;
};

// Removes OUTPUT_PATH, runs CONVERT with a console in memory and reads
// OUTPUT_PATH back. CONVERT returns the run's status; a ToolExit it throws
// becomes the status, stream and message it carries.
ConversionOutcome capture_conversion(const std::string& output_path,
                                     const std::function<int(std::FILE* console)>& convert);

// Why OUTPUT is not the binary file that holds STEP, as the reference reader
// read it, as step STEP_NUMBER: its variable names, TIME and records, word
// for word. "" when it is exactly that file.
std::string check_output(const ReferenceStep& step, std::int32_t step_number,
                         const std::vector<unsigned char>& output);

// Why the outcomes of converting INPUT as step STEP_NUMBER, on one thread
// and on several, are wrong, or "" when they are right. THREADED must equal
// ONE_THREAD in every byte. A file the reference reader accepts must convert
// to exactly its variable names, TIME and records; a file it refuses must fail
// with status 1 (message on standard output) or -1 (standard error) and
// leave no output bytes.
std::string check_conversion(std::string_view input, std::int32_t step_number,
                             const ConversionOutcome& one_thread,
                             const ConversionOutcome& threaded);

}  // namespace zuravavere::testing
