/*
 * Reads integer fields and words the errors for text that does not fit. read_integer reports
 * failure through its result and leaves the cursor at the text, so a caller can still pass
 * line_at_cursor and found_at_cursor to expected_but_found. That function and item_too_long end
 * the run through input_error.
 */
#include "reader/field_reader.h"

#include "numbers/number_reader.h"
#include "reader/input_error.h"

namespace zuravavere {

FieldRead read_integer(TextSource& input, std::int32_t& value, std::size_t max_bytes,
                       IntegerRule rule) {
    input.skip_whitespace();
    if (!input.ensure_token(max_bytes)) {
        return FieldRead::too_long;
    }
    std::int32_t read_value = 0;
    const NumberResult result =
        rule == IntegerRule::saturating
            ? read_int32_saturating(input.cursor(), input.limit(), read_value)
            : read_int32(input.cursor(), input.limit(), read_value);
    // A negative number parses well but is still malformed under non_negative; the saturating rule
    // lets it through.
    if (result.status != NumberStatus::ok ||
        (read_value < 0 && rule == IntegerRule::non_negative)) {
        return FieldRead::malformed;
    }
    // Stored only on success, so after a failure the caller's variable keeps its earlier value.
    value = read_value;
    input.set_cursor(result.end);
    return FieldRead::ok;
}

std::int64_t line_at_cursor(TextSource& input) {
    return input.at_end() ? input.last_line_number() : input.line_number();
}

std::string found_at_cursor(TextSource& input) {
    // An empty preview can mean an empty rest of line or no input left; at_end tells which.
    const std::string text = input.preview_line(kShownFoundBytes);
    return describe_found(text, text.empty() && input.at_end());
}

void expected_but_found(const ReadContext& context, std::int64_t line, std::string_view expected,
                        const std::string& found) {
    std::string what = "expected ";
    what.append(expected);
    what.append(", found ");
    what.append(found);
    input_error(context.input_name, line, what);
}

void item_too_long(const ReadContext& context, std::int64_t line, std::string_view item,
                   std::size_t max_bytes) {
    std::string what = "expected at most " + std::to_string(max_bytes) + " bytes in ";
    what.append(item);
    what.append(", found more");
    input_error(context.input_name, line, what);
}

// Callers put "expected " in front: 5, "tag lines" and 3 give "expected 5 tag lines, found 3".
std::string count_text(std::int64_t expected, std::string_view what, std::int64_t found) {
    return std::to_string(expected) + " " + std::string(what) + ", found " + std::to_string(found);
}

}  // namespace zuravavere
