#include "reference_reader.h"

#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace zuravavere::testing {

namespace {

// Text-mode view of the file: a 0x1A byte ends it, CR LF becomes LF.
std::string text_mode(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\x1A'));
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            continue;
        }
        text.push_back(bytes[i]);
    }
    return text;
}

bool is_space(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Distance in units in the last place between two floats of the same sign
// class; NaNs are equal to each other and far from everything else.
std::int64_t ulp_distance(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b) ? 0 : std::numeric_limits<std::int64_t>::max();
    }
    auto ordered = [](float f) {
        const auto bits = static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(f));
        return bits & 0x80000000 ? 0x80000000 - bits : bits;
    };
    const std::int64_t difference = ordered(a) - ordered(b);
    return difference < 0 ? -difference : difference;
}

class Parser {
  public:
    explicit Parser(std::string text) : text_(std::move(text)) {}

    bool at_end() const { return pos_ >= text_.size(); }
    std::size_t position() const { return pos_; }
    bool at_line_end() const { return at_end() || text_[pos_] == '\n'; }

    // Every whitespace byte, line feeds included.
    void skip_space() {
        while (!at_end() && is_space(text_[pos_])) {
            ++pos_;
        }
    }
    // Whitespace up to, not including, the next line feed.
    void skip_blanks() {
        while (!at_end() && text_[pos_] != '\n' && is_space(text_[pos_])) {
            ++pos_;
        }
    }
    bool only_space_left() {
        skip_space();
        return at_end();
    }
    // Past the line feed at the cursor, if there is one.
    void take_line_feed() {
        if (!at_end()) {
            ++pos_;
        }
    }

    bool read_word(std::string& word) {
        skip_space();
        const std::size_t start = pos_;
        while (!at_end() && !is_space(text_[pos_])) {
            ++pos_;
        }
        word = text_.substr(start, pos_ - start);
        return !word.empty();
    }

    // The rest of the line without its line feed; nothing once the text has ended.
    std::optional<std::string> read_line() {
        if (at_end()) {
            return std::nullopt;
        }
        const std::size_t line_feed = text_.find('\n', pos_);
        const std::size_t stop = line_feed == std::string::npos ? text_.size() : line_feed;
        std::string line = text_.substr(pos_, stop - pos_);
        pos_ = line_feed == std::string::npos ? text_.size() : line_feed + 1;
        return line;
    }

    // An optional sign and decimal digits at the cursor, within 32 bits.
    // SATURATE: a value beyond 32 bits reads as the nearest limit instead of failing.
    std::optional<std::int32_t> read_int(bool saturate = false) {
        std::size_t digits = pos_;
        if (digits < text_.size() && (text_[digits] == '+' || text_[digits] == '-')) {
            ++digits;
        }
        if (digits >= text_.size() || !is_digit(text_[digits])) {
            return std::nullopt;
        }
        const char* start = text_.c_str() + pos_;
        char* end = nullptr;
        errno = 0;
        long value = std::strtol(start, &end, 10);
        if (errno == ERANGE || value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            if (!saturate) {
                return std::nullopt;
            }
            value = start[0] == '-' ? std::numeric_limits<std::int32_t>::min()
                                    : std::numeric_limits<std::int32_t>::max();
        }
        pos_ += static_cast<std::size_t>(end - start);
        return static_cast<std::int32_t>(value);
    }

    // A "%f" real at the cursor, without the infinity, not-a-number and
    // hexadecimal forms: sign, digits and fraction (one digit at least), then
    // an exponent whose marker and sign are taken even without digits.
    std::optional<float> read_real() {
        std::size_t p = pos_;
        if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) {
            ++p;
        }
        std::size_t digits = 0;
        while (p < text_.size() && is_digit(text_[p])) {
            ++p;
            ++digits;
        }
        if (p < text_.size() && text_[p] == '.') {
            ++p;
            while (p < text_.size() && is_digit(text_[p])) {
                ++p;
                ++digits;
            }
        }
        if (digits == 0) {
            return std::nullopt;
        }
        std::size_t number_end = p;
        if (p < text_.size() && (text_[p] == 'e' || text_[p] == 'E')) {
            ++p;
            if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) {
                ++p;
            }
            const std::size_t exponent_digits = p;
            while (p < text_.size() && is_digit(text_[p])) {
                ++p;
            }
            if (p != exponent_digits) {
                number_end = p;
            }
        }
        // strtof sees exactly the number, so none of its extra forms can apply.
        const std::string number = text_.substr(pos_, number_end - pos_);
        char* end = nullptr;
        const float value = std::strtof(number.c_str(), &end);
        if (end != number.c_str() + number.size()) {
            std::fprintf(stderr, "reference reader: strtof stopped early in \"%s\"\n",
                         number.c_str());
            std::abort();
        }
        pos_ = p;
        return value;
    }

  private:
    std::string text_;
    std::size_t pos_ = 0;
};

void normalise_label(std::string& name) {
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    const std::size_t first = name.find_first_not_of(' ');
    name.erase(0, first == std::string::npos ? name.size() : first);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\r' || name.back() == '\n')) {
        name.pop_back();
    }
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
}

float mean_of_times(const std::vector<float>& times) {
    float sum = 0.0f;
    for (const float t : times) {
        sum += t;
    }
    const float mean = sum / static_cast<float>(times.size());
    if (times.size() <= 65536) {
        return mean;
    }
    // Over many points the single-precision sum may drift; a double mean
    // replaces it when both are finite and more than 4 ulps apart (a sum
    // that overflows keeps its infinity).
    double wide_sum = 0.0;
    for (const float t : times) {
        wide_sum += static_cast<double>(t);
    }
    const auto wide_mean = static_cast<float>(wide_sum / static_cast<double>(times.size()));
    const bool both_finite = std::isfinite(mean) && std::isfinite(wide_mean);
    return both_finite && ulp_distance(mean, wide_mean) > 4 ? wide_mean : mean;
}

}  // namespace

std::optional<ReferenceStep> read_reference(std::string_view bytes, std::string* refusal) {
    Parser in(text_mode(bytes));
    ReferenceStep step;
    auto refuse = [&in, refusal](const char* why) -> std::optional<ReferenceStep> {
        if (refusal != nullptr) {
            *refusal = std::string(why) + " at text byte " + std::to_string(in.position()) +
                       " (after 0x1A and CR LF are applied)";
        }
        return std::nullopt;
    };

    // Header: a word and two integers, then all whitespace after them.
    std::string word;
    if (!in.read_word(word)) {
        return refuse("no header word");
    }
    in.skip_space();
    const std::optional<std::int32_t> major = in.read_int();
    if (!major) {
        return refuse("no major version");
    }
    in.skip_space();
    // The minor version is shown, never checked: any integer, saturated.
    if (!in.read_int(true) || (*major != 1 && *major != 2)) {
        return refuse("no minor version, or a major version other than 1 and 2");
    }
    in.skip_space();
    const bool tagged = *major == 2;

    // A count in the header is followed by all whitespace after it, so the
    // first line after it loses its leading blanks and blank lines.
    auto read_count = [&in]() -> std::optional<std::int32_t> {
        in.skip_space();
        const std::optional<std::int32_t> count = in.read_int();
        if (!count || *count < 0) {
            return std::nullopt;
        }
        in.skip_space();
        return count;
    };

    if (tagged) {
        in.read_line();  // heading
        const std::optional<std::int32_t> tag_count = read_count();
        if (!tag_count) {
            return refuse("no tag count");
        }
        for (std::int32_t i = 0; i < *tag_count; ++i) {
            if (!in.read_line()) {
                return refuse("the text ends among the tag lines");
            }
        }
    }

    in.read_line();  // heading
    const std::optional<std::int32_t> label_count = read_count();
    if (!label_count) {
        return refuse("no variable count");
    }
    for (std::int32_t i = 0; i < *label_count; ++i) {
        std::optional<std::string> name = in.read_line();
        if (!name) {
            return refuse("the text ends among the variable names");
        }
        normalise_label(*name);
        if (name->find("time") != std::string::npos) {
            name->append("(ZTP)");
            step.time_label = i;
        }
        step.labels.push_back(std::move(*name));
    }
    if (step.time_label < 0) {
        return refuse("no time variable");
    }

    const std::size_t values_per_point = 3 + step.labels.size();
    const std::size_t time_index = 3 + static_cast<std::size_t>(step.time_label);
    std::vector<float> times;
    for (;;) {
        in.skip_space();
        if (in.at_end()) {
            break;
        }
        const std::optional<std::int32_t> count = in.read_int();
        if (!count || *count < 0) {
            return refuse("no point count");
        }
        if (tagged) {
            // The tag is read like "%d": after any whitespace, line ends included.
            in.skip_space();
            if (in.at_end()) {
                // Only the last count of a file may lack its tag.
                break;
            }
            if (!in.read_int()) {
                return refuse("no tag number after the point count");
            }
        }
        in.skip_blanks();
        if (!in.at_line_end()) {
            return refuse("more than the count and tag on a count line");
        }
        in.take_line_feed();

        for (std::int32_t i = 0; i < *count; ++i) {
            in.skip_space();
            if (in.at_end()) {
                // A last count followed only by whitespace adds no points.
                if (i == 0) {
                    break;
                }
                return refuse("the text ends before the path's last point");
            }
            for (std::size_t v = 0; v < values_per_point; ++v) {
                if (v > 0) {
                    in.skip_blanks();
                }
                const std::optional<float> value = in.read_real();
                if (!value) {
                    return refuse("too few numbers on a point line, or not a number");
                }
                step.values.push_back(*value);
                if (v == time_index) {
                    times.push_back(*value);
                }
            }
            in.skip_blanks();
            if (!in.at_line_end()) {
                return refuse("more than the point's numbers on its line");
            }
            in.take_line_feed();
            if (++step.point_count > std::numeric_limits<std::int32_t>::max()) {
                return refuse("more than 2147483647 points");
            }
        }
    }
    step.time_mean = mean_of_times(times);
    return step;
}

}  // namespace zuravavere::testing
