// The names of the point data arrays in an export for ParaView, as XML
// attribute text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zuravavere::dump {

// The name of the array of particle numbers; a variable of that name is renamed.
inline constexpr std::string_view kNumberArrayName = "number";

// One name per variable, in file order, as attribute text: the shown name
// (shown_variable_name) with its markup as entities (xml_attribute_text); a
// name equal to an earlier one or to "number" gets the first free suffix of
// _2, _3, ...; an empty name is "variable_I", I counting the variables from 1.
std::vector<std::string> vtk_array_names(const std::vector<std::string>& labels);

}  // namespace zuravavere::dump
