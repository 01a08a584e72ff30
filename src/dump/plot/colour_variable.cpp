#include "dump/plot/colour_variable.h"

#include "dump/file/dump_failure.h"
#include "dump/text/variable_names.h"

namespace zuravavere::dump {

namespace {

constexpr std::string_view kConverterSuffix = "(ZTP)";

}  // namespace

bool names_variable(std::string_view wanted, std::string_view stored) {
    return wanted == stored || wanted == without_trailing_blanks(stored) ||
           wanted == shown_variable_name(stored);
}

std::optional<std::int64_t> choose_colour_variable(const std::string& file_name,
                                                   const std::vector<std::string>& labels,
                                                   const std::optional<std::string>& wanted) {
    const auto count = static_cast<std::int64_t>(labels.size());
    if (wanted) {
        for (std::int64_t i = 0; i < count; ++i) {
            if (names_variable(*wanted, labels[static_cast<std::size_t>(i)])) {
                return i;
            }
        }
        std::string names;
        for (const std::string& label : labels) {
            names += (names.empty() ? "\"" : ", \"") + shown_variable_name(label) + "\"";
        }
        dump_failure(file_name + ": --color " + *wanted + ": no such variable; the file has " +
                     (labels.empty() ? std::string("none") : names));
    }
    for (std::int64_t i = 0; i < count; ++i) {
        if (!without_trailing_blanks(labels[static_cast<std::size_t>(i)])
                 .ends_with(kConverterSuffix)) {
            return i;
        }
    }
    return count == 0 ? std::nullopt : std::optional<std::int64_t>(count - 1);
}

}  // namespace zuravavere::dump
