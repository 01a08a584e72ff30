/*
 * Builds an output name by cutting from the end: the extension first, since the step can only be
 * at the end once that is gone.
 */
#include "names/output_name.h"

namespace zuravavere {

namespace {
constexpr std::string_view kInputExtension = ".ztp";
constexpr std::string_view kOutputSuffix = "_bin.ztp";
}  // namespace

std::string derive_output_name(std::string_view name, std::string_view step) {
    std::string output(name);
    if (output.ends_with(kInputExtension)) {
        output.resize(output.size() - kInputExtension.size());
    }
    // Capped so that substr stays in range; an empty step matches and cuts nothing. "run_0008.ztp"
    // with "0008" leaves "run_" and gives "run__bin.ztp".
    const std::size_t compared = output.size() < step.size() ? output.size() : step.size();
    if (std::string_view(output).substr(output.size() - compared) == step) {
        output.resize(output.size() - compared);
    }
    output.append(kOutputSuffix);
    return output;
}

}  // namespace zuravavere
