// Which variable colours a plot's particles.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zuravavere::dump {

// The index of the variable named WANTED (as stored, or without its trailing
// blanks); without WANTED the first variable whose name does not end in
// "(ZTP)", else the last; nothing when there are no variables. A name that
// is not there ends the run (ToolExit, status 1) with a message that lists
// the file's names.
std::optional<std::int64_t> choose_colour_variable(const std::string& file_name,
                                                   const std::vector<std::string>& labels,
                                                   const std::optional<std::string>& wanted);

// A variable's name as a picture shows it: without trailing blanks, valid
// UTF-8 kept, any other byte as \xNN.
std::string shown_name(std::string_view stored);

}  // namespace zuravavere::dump
