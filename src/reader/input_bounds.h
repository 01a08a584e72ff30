// The longest item the reader takes and the most variables it holds: far
// beyond any real file, so that no input, however long its words or lines,
// makes a run hold more than a few MiB besides the variable names, which are
// kept for the whole run (up to kMaxVariables of kMaxHeaderItemBytes each,
// as many bytes as the header that holds them). Whitespace between items (blank
// lines, blanks inside a point line) is skipped without being stored and has
// no bound.
#pragma once

#include <cstddef>
#include <cstdint>

#include "format/particle_format.h"

namespace zuravavere {

// A header item: the format word, a version, the tag or variable count, and a
// heading, tag or variable-name line before its line end.
inline constexpr std::size_t kMaxHeaderItemBytes = std::size_t{1} << 20;

// A number of a point line as the number grammar reads it, and the word of a
// point count or tag number.
inline constexpr std::size_t kMaxNumberBytes = std::size_t{1} << 20;

// The variable count: the names are held for the whole run, and a binary file
// holds no more.
inline constexpr std::int32_t kMaxVariables = format::kMaxVariables;

}  // namespace zuravavere
