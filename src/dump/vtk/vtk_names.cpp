#include "dump/vtk/vtk_names.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "dump/text/variable_names.h"
#include "dump/text/xml_text.h"

namespace zuravavere::dump {

std::vector<std::string> vtk_array_names(const std::vector<std::string>& labels) {
    std::vector<std::string> names;
    // The names taken are views of NAMES, which is therefore never moved: a
    // header of 65,536 long names is held once, not twice.
    names.reserve(labels.size());
    std::unordered_set<std::string_view> taken = {kNumberArrayName};
    // A base's search for a free suffix resumes after the suffix it last
    // gave, since every name it passed on the way is still taken; each taken
    // name is passed at most once (only its own base, the text before its
    // last "_", reaches it), so many repeats of one name cost linear time.
    std::unordered_map<std::string_view, std::int64_t> next_suffix;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // VTK's reader refuses a file with an unnamed array.
        const std::string shown = shown_variable_name(labels[i]);
        const std::string base =
            shown.empty() ? "variable_" + std::to_string(i + 1) : xml_attribute_text(shown);
        // Names are copied in at their length; the escaped text was built
        // with room to grow, which 65,536 long names would hold in vain.
        const auto same = taken.find(base);
        if (same == taken.end()) {
            names.push_back(base);
        } else {
            // Keyed by the view of the taken name, which lives as long as NAMES.
            std::int64_t& suffix = next_suffix.try_emplace(*same, 2).first->second;
            std::string name;
            do {
                name = base + "_" + std::to_string(suffix++);
            } while (taken.count(name) != 0);
            names.push_back(name);
        }
        taken.insert(names.back());
    }
    return names;
}

}  // namespace zuravavere::dump
