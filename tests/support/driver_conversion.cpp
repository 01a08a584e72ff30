#include "driver_conversion.h"

#include "front_end/driver.h"
#include "front_end/run_settings.h"

namespace zuravavere::testing {

ConversionOutcome convert_through_driver(const std::string& input_path,
                                         const std::string& output_path,
                                         const std::string& step_text, int threads) {
    RunSettings settings;
    settings.debug_mode = true;
    settings.input_names = {input_path};
    settings.step_texts = {step_text};
    settings.output_name = output_path;
    settings.threads = threads;
    return capture_conversion(output_path, [&settings](std::FILE* console) {
        return run_conversion(settings, ConsoleSetup{console});
    });
}

}  // namespace zuravavere::testing
