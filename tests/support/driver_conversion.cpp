/*
 * Puts a driver run into the form that the conversion checks take: it fills RunSettings from the
 * arguments and hands the run to capture_conversion, which supplies the console and records the
 * ending.
 */
#include "driver_conversion.h"

#include "front_end/driver.h"
#include "front_end/run_settings.h"

namespace zuravavere::testing {

ConversionOutcome convert_through_driver(const std::string& input_path,
                                         const std::string& output_path,
                                         const std::string& step_text, int threads) {
    // A series of one, with the output not swapped.
    return convert_series_through_driver({input_path}, {step_text}, output_path, threads, false);
}

ConversionOutcome convert_series_through_driver(const std::vector<std::string>& input_paths,
                                                const std::vector<std::string>& step_texts,
                                                const std::string& output_path, int threads,
                                                bool swapped) {
    RunSettings settings;
    settings.debug_mode = true;
    settings.swap_output = swapped;
    settings.input_names = input_paths;
    settings.step_texts = step_texts;
    settings.output_name = output_path;
    settings.threads = threads;
    // Capturing settings by reference is enough, as capture_conversion calls the function before
    // it returns.
    return capture_conversion(output_path, [&settings](std::FILE* console) {
        return run_conversion(settings, ConsoleSetup{console});
    });
}

}  // namespace zuravavere::testing
