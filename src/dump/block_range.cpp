/*
 * Turns the text of a block or step selection into a BlockRange, or into nothing when the text
 * does not fit the grammar. Both public parsers split the text at a dash and hand the pieces to a
 * number parser, which insists on consuming its whole piece. No reason for a refusal comes back,
 * so the wording of the error is left to the caller.
 */
#include "dump/block_range.h"

#include <charconv>

namespace zuravavere::dump {

namespace {

// Digits only: no sign, no space, no fraction.
std::optional<std::int64_t> parse_block_number(std::string_view text) {
    std::int64_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars accepts a leading '-' itself, so the sign has to be refused here; comparing stop
    // with end refuses trailing text, as in "3x".
    if (text.empty() || text.front() == '-' || text.front() == '+' || error != std::errc() ||
        stop != end) {
        return std::nullopt;
    }
    return value;
}

// Digits with an optional leading '-', within a step number's 32 bits.
std::optional<std::int64_t> parse_step_number(std::string_view text) {
    // The 32-bit type sets the range: 2147483648 comes back as an error, not as a wrapped value.
    std::int32_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || text.front() == '+' || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<BlockRange> parse_block_range(std::string_view text) {
    if (text == "all") {
        return BlockRange{0, std::nullopt, true};
    }
    // "-5" gives an empty first piece and "1-2-3" gives "2-3" as the second, so both are refused.
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        const auto block = parse_block_number(text);
        return block ? std::optional(BlockRange{*block, *block, false}) : std::nullopt;
    }
    const auto first = parse_block_number(text.substr(0, dash));
    const auto last = parse_block_number(text.substr(dash + 1));
    if (!first || !last) {
        return std::nullopt;
    }
    return BlockRange{*first, *last, true};
}

std::optional<BlockRange> parse_step_range(std::string_view text) {
    if (!text.starts_with(kStepPrefix)) {
        return std::nullopt;
    }
    const std::string_view steps = text.substr(kStepPrefix.size());
    // The dash between A and B is the first one after A's first character,
    // which may be A's own minus sign.
    const std::size_t dash = steps.empty() ? std::string_view::npos : steps.find('-', 1);
    // "-20--10" splits at index 3 into "-20" and "-10"; a lone "-20" has no dash past index 0 and
    // is one step.
    if (dash == std::string_view::npos) {
        const auto step = parse_step_number(steps);
        return step ? std::optional(BlockRange{*step, *step, false, true}) : std::nullopt;
    }
    const auto first = parse_step_number(steps.substr(0, dash));
    const auto last = parse_step_number(steps.substr(dash + 1));
    if (!first || !last) {
        return std::nullopt;
    }
    return BlockRange{*first, *last, true, true};
}

}  // namespace zuravavere::dump
