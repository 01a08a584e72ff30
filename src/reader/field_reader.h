// What the header reader and the point reader share: the input's name and
// console, the "%d" integer field, and errors that show what was found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "reader/text_source.h"
#include "report/report.h"

namespace zuravavere {

struct ReadContext {
    std::string_view input_name;  // as shown in messages
    const Report& report;
};

enum class IntegerRule { any, non_negative, saturating };

enum class FieldRead { ok, malformed, too_long };

// Reads an integer at the cursor, after any whitespace, the way "%d" does.
// Malformed on failure, and for a negative value that RULE refuses; too long
// for a word of more than MAX_BYTES, read or not. The cursor then stays at
// the text.
FieldRead read_integer(TextSource& input, std::int32_t& value, std::size_t max_bytes,
                       IntegerRule rule = IntegerRule::any);

// The line an error at the cursor names: at the end of the input, its last line.
std::int64_t line_at_cursor(TextSource& input);

// The text at the cursor as an error message shows it.
std::string found_at_cursor(TextSource& input);

// "Error: NAME:LINE: expected EXPECTED, found FOUND".
[[noreturn]] void expected_but_found(const ReadContext& context, std::int64_t line,
                                     std::string_view expected, const std::string& found);

// "Error: NAME:LINE: expected at most MAX_BYTES bytes in ITEM, found more".
[[noreturn]] void item_too_long(const ReadContext& context, std::int64_t line,
                                std::string_view item, std::size_t max_bytes);

// "N WHAT, found M", for an item that came short.
std::string count_text(std::int64_t expected, std::string_view what, std::int64_t found);

}  // namespace zuravavere
