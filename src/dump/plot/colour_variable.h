// Which variable colours a plot's particles.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zuravavere::dump {

// Whether --color WANTED names the variable stored as STORED: WANTED is the
// stored name, that name without its trailing blanks, or its shown name
// (shown_variable_name), the text the dump's outputs show for it.
bool names_variable(std::string_view wanted, std::string_view stored);

// The index of the first variable whose stored name, with or without its
// trailing blanks, is WANTED, else of the first whose shown name is, else of
// the only one whose shown name is WANTED followed by "(ZTP)" (--color time
// for "time(ZTP)"; two such names are no match); without
// WANTED the first variable whose name does not end in "(ZTP)", else the
// last; nothing when there are no variables. A name that is not there ends
// the run (ToolExit, status 1) with a message that lists the file's shown
// names.
std::optional<std::int64_t> choose_colour_variable(const std::string& file_name,
                                                   const std::vector<std::string>& labels,
                                                   const std::optional<std::string>& wanted);

}  // namespace zuravavere::dump
