#include "numbers/number_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace zuravavere {
namespace {

std::uint32_t bits_of(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

struct FloatCase {
    const char* text;
    std::size_t consumed;  // 0: not a number
    float expected;
};

// Expected values are written as float literals or limits so that the
// comparison is bit for bit against the compiler's own correctly rounded value.
const FloatCase kFloatCases[] = {
    {"1.5", 3, 1.5f},
    {".5", 2, 0.5f},
    {"5.", 2, 5.0f},
    {"-.25", 4, -0.25f},
    {"+3", 2, 3.0f},
    {"-0", 2, -0.0f},
    {"007", 3, 7.0f},
    {"1e3", 3, 1000.0f},
    {"1E-2", 4, 0.01f},
    {"2.5e+1", 6, 25.0f},
    {"1e", 2, 1.0f},  // exponent characters without digits are consumed
    {"1E+", 3, 1.0f},
    {"1e-x", 3, 1.0f},
    {"1.0-2.0", 3, 1.0f},  // touching numbers: the sign starts the next one
    {"1.0.5", 3, 1.0f},
    {"0x1p3", 1, 0.0f},  // no hexadecimal form
    {"1e5e3", 3, 100000.0f},
    {"0.1", 3, 0.1f},
    {"3.4028235e38", 12, std::numeric_limits<float>::max()},
    {"3.4028236e38", 12, std::numeric_limits<float>::infinity()},
    {"1e39", 4, std::numeric_limits<float>::infinity()},
    {"-1e400", 6, -std::numeric_limits<float>::infinity()},
    {"1e-50", 5, 0.0f},
    {"-1e-400", 7, -0.0f},
    {"1.4e-45", 7, std::numeric_limits<float>::denorm_min()},
    {"7e-46", 5, 0.0f},  // below half the smallest subnormal rounds to zero
    {"1.1754944e-38", 13, std::numeric_limits<float>::min()},
    {"", 0, 0.0f},
    {".", 0, 0.0f},
    {"-", 0, 0.0f},
    {"+.", 0, 0.0f},
    {"e5", 0, 0.0f},
    {"inf", 0, 0.0f},
    {"-infinity", 0, 0.0f},
    {"nan", 0, 0.0f},
    {" 1", 0, 0.0f},  // the caller skips whitespace
};

TEST(ReadFloat, GrammarAndRoundingTable) {
    for (const FloatCase& c : kFloatCases) {
        SCOPED_TRACE(c.text);
        const char* end = c.text + std::strlen(c.text);
        float value = 12345.0f;
        const NumberResult result = read_float(c.text, end, value);
        if (c.consumed == 0) {
            EXPECT_EQ(result.status, NumberStatus::not_a_number);
            EXPECT_EQ(result.end, c.text);
            EXPECT_EQ(value, 12345.0f);
            continue;
        }
        ASSERT_EQ(result.status, NumberStatus::ok);
        EXPECT_EQ(static_cast<std::size_t>(result.end - c.text), c.consumed);
        EXPECT_EQ(bits_of(value), bits_of(c.expected));
    }
}

TEST(ReadFloat, StopsAtTheGivenEndNotAtTheTerminator) {
    const std::string text = "12345";
    float value = 0.0f;
    const NumberResult result = read_float(text.data(), text.data() + 2, value);
    EXPECT_EQ(result.end, text.data() + 2);
    EXPECT_EQ(value, 12.0f);
}

// Digits are read several at a time: none past the end may count, wherever
// the end falls in a run of digits, and the run may end at any byte.
TEST(ReadFloat, DigitRunsCutAnywhere) {
    const std::string digits = "31415926535897932384626433832795028841";
    for (const std::string& text :
         {digits, std::string("-").append(digits, 0, 9).append(".").append(digits, 9),
          "0.00000000" + digits + "e-3"}) {
        for (std::size_t cut = 1; cut <= text.size(); ++cut) {
            const std::string shown = text.substr(0, cut);
            SCOPED_TRACE(shown);
            char* reference_end = nullptr;
            const float reference = std::strtof(shown.c_str(), &reference_end);
            float value = 0.0f;
            const NumberResult result = read_float(text.data(), text.data() + cut, value);
            if (reference_end == shown.c_str()) {
                EXPECT_EQ(result.status, NumberStatus::not_a_number);
                continue;
            }
            // Unlike strtof, "%f" consumes an exponent mark without digits.
            const bool bare_exponent = shown.back() == 'e' || shown.ends_with("e-");
            EXPECT_EQ(result.end - text.data(), bare_exponent ? static_cast<std::ptrdiff_t>(cut)
                                                              : reference_end - shown.c_str());
            EXPECT_EQ(bits_of(value), bits_of(reference));
        }
    }
}

// Texts that strtof reads with the same grammar must give the same bits.
std::string random_decimal_text(std::mt19937_64& random) {
    std::uniform_int_distribution<int> form(0, 7);
    std::uniform_int_distribution<std::uint32_t> any_bits;
    char text[96];
    switch (form(random)) {
        case 0: {  // every finite float, printed exactly enough to round-trip
            float value;
            do {
                value = std::bit_cast<float>(any_bits(random));
            } while (!std::isfinite(value));
            std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
            break;
        }
        case 1: {  // halfway-prone: more digits than a float holds
            const double value = std::ldexp(std::uniform_real_distribution<double>(1, 2)(random),
                                            std::uniform_int_distribution<int>(-150, 128)(random));
            std::snprintf(text, sizeof text, "%.17e", value);
            break;
        }
        case 2: {  // the simulation's usual form
            std::snprintf(text, sizeof text, "%.7e",
                          std::uniform_real_distribution<double>(-1e4, 1e4)(random));
            break;
        }
        case 3: {  // plain fixed notation
            std::snprintf(text, sizeof text, "%.6f",
                          std::uniform_real_distribution<double>(-1e6, 1e6)(random));
            break;
        }
        case 4: {  // near the midpoint between two neighbouring floats, where
                   // rounding twice (to double, then to float) could go wrong
            const float below = std::uniform_real_distribution<float>(1e-20f, 1e20f)(random);
            const double midpoint =
                (static_cast<double>(below) +
                 static_cast<double>(std::nextafter(below, std::numeric_limits<float>::max()))) /
                2;
            const int digits = std::uniform_int_distribution<int>(12, 18)(random);
            std::snprintf(text, sizeof text, "%.*e", digits, midpoint);
            break;
        }
        case 5: {  // exactly on a midpoint, in few digits with a fraction, so that
                   // the fast paths for negative powers of ten meet it
            const float below =
                std::ldexp(static_cast<float>(std::uniform_int_distribution<std::uint32_t>(
                               1u << 23, (1u << 24) - 1)(random)),
                           std::uniform_int_distribution<int>(-30, 6)(random));
            const double midpoint =
                (static_cast<double>(below) +
                 static_cast<double>(std::nextafter(below, std::numeric_limits<float>::max()))) /
                2;
            std::snprintf(text, sizeof text, "%.*f",
                          std::uniform_int_distribution<int>(0, 8)(random) + 9, midpoint);
            break;
        }
        default: {  // long digit strings with a random exponent
            std::string digits;
            const int count = std::uniform_int_distribution<int>(1, 40)(random);
            for (int i = 0; i < count; ++i) {
                digits.push_back(static_cast<char>('0' + random() % 10));
            }
            const int point = std::uniform_int_distribution<int>(0, count)(random);
            digits.insert(digits.begin() + point, '.');
            std::snprintf(text, sizeof text, "%s%se%d", random() % 2 ? "-" : "", digits.c_str(),
                          std::uniform_int_distribution<int>(-70, 50)(random));
            break;
        }
    }
    return text;
}

TEST(ReadFloat, MatchesStrtofBitForBitOnRandomTexts) {
    std::mt19937_64 random(20261215);
    for (int i = 0; i < 200000; ++i) {
        const std::string text = random_decimal_text(random);
        char* reference_end = nullptr;
        const float reference = std::strtof(text.c_str(), &reference_end);
        float value = 0.0f;
        const NumberResult result = read_float(text.data(), text.data() + text.size(), value);
        ASSERT_EQ(result.status, NumberStatus::ok) << text;
        ASSERT_EQ(result.end, reference_end) << text;
        ASSERT_EQ(bits_of(value), bits_of(reference)) << text;
    }
}

// Reads TEXT, a number, a tail and room after them, with read_float and with
// the byte-by-byte reader, which must agree; where the tail ends the number as
// whitespace does, strtof must agree too.
void expect_readers_agree(const std::string& text, bool whitespace_tail) {
    SCOPED_TRACE(text);
    const char* end = text.data() + text.size();
    float fast = 0.0f;
    float sequential = 0.0f;
    const NumberResult fast_result = read_float(text.data(), end, fast);
    const NumberResult sequential_result = read_float_sequentially(text.data(), end, sequential);
    EXPECT_EQ(fast_result.status, sequential_result.status);
    EXPECT_EQ(fast_result.end - text.data(), sequential_result.end - text.data());
    EXPECT_EQ(bits_of(fast), bits_of(sequential));
    if (whitespace_tail) {
        char* reference_end = nullptr;
        const float reference = std::strtof(text.c_str(), &reference_end);
        EXPECT_EQ(fast_result.end, reference_end);
        EXPECT_EQ(bits_of(fast), bits_of(reference));
    }
}

// With room after it, a number is read from one load of its first sixteen
// bytes; that reader must agree with the byte-by-byte one on every text,
// whatever follows the number.
TEST(ReadFloat, ReadsTheSameWithRoomAfterTheNumber) {
    const char* const kTails[] = {" ", "\n",   "\r\n", "\t",   "\v", "x",   "-",
                                  "+", ".",    "e",    "E",    "e+", "e-x", "E7",
                                  ",", "\x1a", "\x80", "\xff", "0",  "1.5"};
    const std::string padding(40, ' ');
    std::mt19937_64 random(1215);
    for (int i = 0; i < 100000 && !::testing::Test::HasFailure(); ++i) {
        const std::string tail = kTails[random() % std::size(kTails)];
        expect_readers_agree(random_decimal_text(random) + tail + padding,
                             tail == " " || tail == "\n" || tail == "\t");
    }
}

// The usual shapes, each at the edges of what one load holds: digit runs of
// eight and nine, numbers of fifteen and sixteen bytes, short and long
// exponents, and signs everywhere.
TEST(ReadFloat, ShapesAtTheEdgesOfOneLoad) {
    const char* const kNumbers[] = {"1",
                                    "-0",
                                    "+.5",
                                    "5.",
                                    "12345678",
                                    "123456789",
                                    ".12345678",
                                    ".123456789",
                                    "12345678.87654321",
                                    "1234567.87654321",
                                    "12345678.7654321",
                                    "-1.2345678e-05",
                                    "-1.23456789e-05",
                                    "1.2345678e+123",
                                    "9.9999999e+37",
                                    "3.4028236e38",
                                    "1.4e-45",
                                    "7e-46",
                                    "1e-400",
                                    "1e0001",
                                    "1e-0007",
                                    "-1.5E+2",
                                    "0.000000000000000000001",
                                    "100000000000000000000000",
                                    "16777217.0",
                                    "1048576.0625000000"};
    const char* const kTails[] = {" ", "\n", "x", "e", "-1"};
    for (const char* number : kNumbers) {
        for (const char* tail : kTails) {
            expect_readers_agree(std::string(number) + tail + std::string(40, ' '),
                                 *tail == ' ' || *tail == '\n');
        }
    }
}

struct IntegerCase {
    const char* text;
    NumberStatus status;
    std::int32_t expected;
    std::size_t consumed;
};

// Runs READER on each case; a value is set only where the text reads.
template <std::size_t N>
void expect_integer_cases(const IntegerCase (&cases)[N],
                          NumberResult (*reader)(const char*, const char*,
                                                 std::int32_t&) noexcept) {
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::int32_t value = -77;
        const NumberResult result = reader(c.text, c.text + std::strlen(c.text), value);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(static_cast<std::size_t>(result.end - c.text), c.consumed);
        EXPECT_EQ(value, c.status == NumberStatus::ok ? c.expected : -77);
    }
}

TEST(ReadInt32, RangeAndGrammarTable) {
    const IntegerCase cases[] = {
        {"0", NumberStatus::ok, 0, 1},
        {"-0", NumberStatus::ok, 0, 2},
        {"+5", NumberStatus::ok, 5, 2},
        {"12abc", NumberStatus::ok, 12, 2},
        {"3.5", NumberStatus::ok, 3, 1},
        {"0002147483647", NumberStatus::ok, 2147483647, 13},
        {"-2147483648", NumberStatus::ok, std::numeric_limits<std::int32_t>::min(), 11},
        {"2147483648", NumberStatus::out_of_range, 0, 0},
        {"-2147483649", NumberStatus::out_of_range, 0, 0},
        {"99999999999999999999999", NumberStatus::out_of_range, 0, 0},
        {"", NumberStatus::not_a_number, 0, 0},
        {"-", NumberStatus::not_a_number, 0, 0},
        {"+x", NumberStatus::not_a_number, 0, 0},
        {"abc", NumberStatus::not_a_number, 0, 0},
    };
    expect_integer_cases(cases, read_int32);
}

TEST(ReadInt32Saturating, ClampsToTheLimitsInsteadOfFailing) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const IntegerCase cases[] = {
        {"2147483647", NumberStatus::ok, kMax, 10},
        {"2147483648", NumberStatus::ok, kMax, 10},
        {"99999999999999999999999x", NumberStatus::ok, kMax, 23},
        {"-2147483649", NumberStatus::ok, kMin, 11},
        {"-99999999999", NumberStatus::ok, kMin, 12},
        {"+12 ", NumberStatus::ok, 12, 3},
        {"-", NumberStatus::not_a_number, 0, 0},
        {"x1", NumberStatus::not_a_number, 0, 0},
    };
    expect_integer_cases(cases, read_int32_saturating);
}

}  // namespace
}  // namespace zuravavere
