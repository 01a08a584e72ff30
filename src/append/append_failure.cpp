#include "append/append_failure.h"

#include "common/japanese_text.h"

namespace zuravavere::append {

namespace {

constexpr std::string_view kConverterPrefix = "zuravavere: ";
constexpr std::string_view kRiviroPrefix = "riviro : ";
constexpr std::string_view kReportErrorPrefix = "Error: ";

std::string_view first_line(std::string_view text) {
    return text.substr(0, text.find('\n'));
}

// The riviro line's message, or the empty text.
std::string_view riviro_message(std::string_view text) {
    const std::size_t at = text.find(kRiviroPrefix);
    if (at == std::string_view::npos) {
        return {};
    }
    return first_line(text.substr(at + kRiviroPrefix.size()));
}

// What the system's reason was about, where the riviro message tells.
std::string_view doing(std::string_view riviro) {
    if (riviro == "output file write error") {
        return "cannot write: ";
    }
    if (riviro == "input file read error") {
        return "cannot read: ";
    }
    return "";
}

}  // namespace

ToolExit append_failure(std::string_view message) {
    return ToolExit(std::string(kAppendPrefix) + std::string(message) + "\n",
                    ConsoleStream::standard_error, 1);
}

ToolExit append_failure(std::string_view file, std::string_view reason) {
    return append_failure(std::string(file) + ": " + std::string(reason));
}

ToolExit append_failure_from(const ToolExit& failure, std::string_view file) {
    const std::string_view text = failure.text();
    if (text.starts_with(kAppendPrefix)) {
        return failure;
    }
    // A console stream redirected into OUT: the refusal is said on the other
    // stream, or on none when both are OUT, never into the file.
    if (text.empty()) {
        return ToolExit("", failure.stream(), 1);
    }
    if (text.ends_with(" is the output file\n")) {
        return ToolExit(
            std::string(kAppendPrefix) + std::string(text.substr(kConverterPrefix.size())),
            failure.stream(), 1);
    }
    const std::string_view riviro = riviro_message(text);
    // "zuravavere: FILE: REASON" before the riviro line names the file itself.
    if (text.starts_with(kConverterPrefix)) {
        const std::string_view named = first_line(text.substr(kConverterPrefix.size()));
        const std::size_t colon = named.find(": ");
        if (colon != std::string_view::npos) {
            return append_failure(named.substr(0, colon), std::string(doing(riviro)) +
                                                              std::string(named.substr(colon + 2)));
        }
        return append_failure(named);
    }
    if (!riviro.empty()) {
        if (riviro == "Memory allocation error") {
            return append_failure("out of memory");
        }
        return file.empty() ? append_failure(riviro) : append_failure(file, riviro);
    }
    const std::string broken_name =
        std::string(japanese_text(JapaneseText::broken_kanji, ConsoleEncoding::shift_jis)) + "\n";
    if (text == broken_name) {
        return append_failure(file,
                              "the name holds a Shift-JIS lead byte without a valid second byte");
    }
    // A report message: "Error: NAME..." or one that names no file.
    std::string_view message = first_line(text);
    if (message.starts_with(kReportErrorPrefix)) {
        message.remove_prefix(kReportErrorPrefix.size());
    }
    if (!file.empty() && !message.starts_with(std::string(file) + ":")) {
        return append_failure(file, message);
    }
    return append_failure(message);
}

}  // namespace zuravavere::append
