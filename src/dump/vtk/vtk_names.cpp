#include "dump/vtk/vtk_names.h"

#include <algorithm>
#include <set>

#include "dump/text/variable_names.h"
#include "dump/text/xml_text.h"

namespace zuravavere::dump {

std::vector<std::string> vtk_array_names(const std::vector<std::string>& labels) {
    std::set<std::string> taken = {std::string(kNumberArrayName)};
    std::vector<std::string> names;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // VTK's reader refuses a file with an unnamed array.
        const std::string shown = shown_variable_name(labels[i]);
        const std::string base =
            shown.empty() ? "variable_" + std::to_string(i + 1) : xml_attribute_text(shown);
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
