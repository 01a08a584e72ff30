/*
 * Resolves a requested variable name, or none, to an index into the file's labels. With a name,
 * choose_colour_variable scans the whole list once per rule, from strictest to loosest, and the
 * first rule that finds an index decides. When every rule fails it builds an error that lists the
 * shown names and ends the run. Without a name a separate loop at the end picks a default from the
 * labels' suffixes.
 */
#include "dump/plot/colour_variable.h"

#include "dump/file/dump_failure.h"
#include "dump/text/variable_names.h"

namespace zuravavere::dump {

namespace {

constexpr std::string_view kConverterSuffix = "(ZTP)";

bool is_stored_name(std::string_view wanted, std::string_view stored) {
    return wanted == stored || wanted == without_trailing_blanks(stored);
}

bool is_shown_name(std::string_view wanted, std::string_view stored) {
    return wanted == shown_variable_name(stored);
}

// MATCHES is called as (wanted, stored). With duplicate names the lowest index wins.
template <typename Matches>
std::optional<std::int64_t> first_variable(const std::vector<std::string>& labels,
                                           std::string_view wanted, Matches matches) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (matches(wanted, labels[i])) {
            return static_cast<std::int64_t>(i);
        }
    }
    return std::nullopt;
}

// The one variable whose shown name, its "(ZTP)" suffix left out, is WANTED
// ("time" for "time(ZTP)"); nothing when none is or several are.
std::optional<std::int64_t> only_variable_without_suffix(const std::vector<std::string>& labels,
                                                         std::string_view wanted) {
    std::optional<std::int64_t> found;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::string shown = shown_variable_name(labels[i]);
        if (shown.ends_with(kConverterSuffix) &&
            std::string_view(shown).substr(0, shown.size() - kConverterSuffix.size()) == wanted) {
            // A second match makes the short name ambiguous, so the earlier find is dropped
            // instead of being preferred by position.
            if (found) {
                return std::nullopt;
            }
            found = static_cast<std::int64_t>(i);
        }
    }
    return found;
}

}  // namespace

// Covers only the first two rules of choose_colour_variable: a name accepted there through its
// left-out "(ZTP)" is not tested for here.
bool names_variable(std::string_view wanted, std::string_view stored) {
    return is_stored_name(wanted, stored) || is_shown_name(wanted, stored);
}

std::optional<std::int64_t> choose_colour_variable(const std::string& file_name,
                                                   const std::vector<std::string>& labels,
                                                   const std::optional<std::string>& wanted) {
    const auto count = static_cast<std::int64_t>(labels.size());
    if (wanted) {
        // A stored name wins over a shown one: a name given as stored picks
        // the variable it picked before names were shown by one rule.
        if (const auto variable = first_variable(labels, *wanted, is_stored_name)) {
            return variable;
        }
        if (const auto variable = first_variable(labels, *wanted, is_shown_name)) {
            return variable;
        }
        if (const auto variable = only_variable_without_suffix(labels, *wanted)) {
            return variable;
        }
        // Built once at its final length: the names of 65,536 variables run
        // to tens of MB.
        std::string message =
            file_name + ": --color " + *wanted + ": no such variable; the file has ";
        // The 4 spare bytes hold "none"; below, each name adds 4 for its two quotes and the ", "
        // before it.
        std::size_t length = message.size() + 4;
        for (const std::string& label : labels) {
            length += shown_variable_name(label).size() + 4;
        }
        message.reserve(length);
        for (const std::string& label : labels) {
            // Comparing addresses, not text, finds the first label even when a later one has the
            // same name.
            message += &label == &labels.front() ? "\"" : ", \"";
            message += shown_variable_name(label);
            message += '"';
        }
        if (labels.empty()) {
            message += "none";
        }
        dump_failure(message);
    }
    // Trailing blanks are cut before the test, since padding after "(ZTP)" would hide the suffix.
    for (std::int64_t i = 0; i < count; ++i) {
        if (!without_trailing_blanks(labels[static_cast<std::size_t>(i)])
                 .ends_with(kConverterSuffix)) {
            return i;
        }
    }
    // Reached when every label ends in the suffix: three such labels give index 2.
    return count == 0 ? std::nullopt : std::optional<std::int64_t>(count - 1);
}

}  // namespace zuravavere::dump
