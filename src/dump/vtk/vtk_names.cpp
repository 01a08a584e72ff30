#include "dump/vtk/vtk_names.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "dump/text/variable_names.h"
#include "dump/text/xml_text.h"

namespace zuravavere::dump {

namespace {

// Hands out names that are all different: a name already given gets the first
// free suffix of _2, _3, ... A base's search resumes after the suffix it last
// gave, since every name it passed on the way is still taken; each taken name
// is passed at most once (only its own base, the text before its last "_",
// reaches it), so many repeats of one name cost linear time, not quadratic.
class DistinctNames {
  public:
    explicit DistinctNames(std::string reserved) { taken_.insert(std::move(reserved)); }

    std::string take(const std::string& base) {
        if (taken_.insert(base).second) {
            return base;
        }
        std::int64_t& suffix = next_suffix_.try_emplace(base, 2).first->second;
        std::string name;
        do {
            name = base + "_" + std::to_string(suffix++);
        } while (!taken_.insert(name).second);
        return name;
    }

  private:
    std::unordered_set<std::string> taken_;
    std::unordered_map<std::string, std::int64_t> next_suffix_;
};

}  // namespace

std::vector<std::string> vtk_array_names(const std::vector<std::string>& labels) {
    DistinctNames distinct{std::string(kNumberArrayName)};
    std::vector<std::string> names;
    names.reserve(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // VTK's reader refuses a file with an unnamed array.
        const std::string shown = shown_variable_name(labels[i]);
        names.push_back(distinct.take(shown.empty() ? "variable_" + std::to_string(i + 1)
                                                    : xml_attribute_text(shown)));
    }
    return names;
}

}  // namespace zuravavere::dump
