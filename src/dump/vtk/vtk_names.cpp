#include "dump/vtk/vtk_names.h"

#include <algorithm>
#include <set>

#include "dump/text/text_bytes.h"
#include "dump/text/xml_text.h"

namespace zuravavere::dump {

namespace {

std::string_view without_trailing_blanks(std::string_view name) {
    const std::size_t end = name.find_last_not_of(std::string_view(" \0", 2));
    return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
}

}  // namespace

std::vector<std::string> vtk_array_names(const std::vector<std::string>& labels) {
    std::set<std::string> taken = {std::string(kNumberArrayName)};
    std::vector<std::string> names;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // VTK's reader refuses a file with an unnamed array.
        const std::string_view stored = without_trailing_blanks(labels[i]);
        const std::string base =
            stored.empty() ? "variable_" + std::to_string(i + 1) : xml_attribute_text(stored);
        std::string name = base;
        for (int suffix = 2; taken.count(name) != 0; ++suffix) {
            name = base + "_" + std::to_string(suffix);
        }
        taken.insert(name);
        names.push_back(name);
    }
    return names;
}

}  // namespace zuravavere::dump
