// The usual number read from one sixteen-byte load (x86-64). Where the number
// ends follows from the byte classes at once, rather than from one byte class
// after the other as in the sequential reader, so a line's next number can be
// started while this one's value is still being worked out. Inline, for the
// hot loops: most of a conversion's time is spent here.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

#include <emmintrin.h>

#include "numbers/float_arithmetic.h"

namespace zuravavere::float_window {

using namespace float_arithmetic;

// Bytes that read_float_in_window may load from the number's start.
inline constexpr std::ptrdiff_t kWindowReach = 32;
// The bytes classified at once: one SSE2 register, a bit each in a mask.
inline constexpr unsigned kClassifiedBytes = 16;
// Digits on either side of the point, each side read from one 64-bit word.
inline constexpr unsigned kMaxSideDigits = 8;
// Exponent digits, read from one 32-bit word with a zero byte before them.
inline constexpr unsigned kMaxExponentDigits = 3;

// What the reader below relies on. The words are read as little-endian.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(__m128i) == kClassifiedBytes);
// The masks have room past the classified bytes for the bits that end every
// run there, whatever a shift of at most kClassifiedBytes leaves.
static_assert(2 * kClassifiedBytes <= std::numeric_limits<std::uint32_t>::digits);
static_assert(kMaxSideDigits <= sizeof(std::uint64_t));
static_assert(kMaxExponentDigits < sizeof(std::uint32_t));
// Both sides' digits together fit in the 64-bit mantissa, and a power of ten
// moves the integer digits past the fraction digits.
static_assert(2 * kMaxSideDigits <= std::numeric_limits<std::uint64_t>::digits10);
static_assert(std::size(kPowersOfTenInteger) > kMaxSideDigits);
// The loads stay within the reach: the classified bytes; the word of
// fraction digits after a sign, the integer digits and the point; the word of
// exponent digits, which start within the classified bytes.
static_assert(kClassifiedBytes <= kWindowReach);
static_assert(1 + kMaxSideDigits + 1 + sizeof(std::uint64_t) <= kWindowReach);
static_assert(kClassifiedBytes - 1 + sizeof(std::uint32_t) <= kWindowReach);

// Bit i is set where byte i of the sixteen at TEXT is of the class.
struct ByteClasses {
    std::uint32_t non_digits;  // bits 16 to 31 set too, so that a run ends there
    std::uint32_t points;
    std::uint32_t exponent_marks;
    std::uint32_t signs;
    std::uint32_t minus_signs;
    std::uint32_t separators;  // blanks, line ends, other control bytes and bytes past ASCII
};

inline ByteClasses classify_sixteen_bytes(const char* text) noexcept {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const __m128i from_zero = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(from_zero, _mm_set1_epi8(9)), from_zero);
    const __m128i minus = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-'));
    const __m128i signs = _mm_or_si128(minus, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('+')));
    // 'E' and 'e' are the only bytes that read as 'e' with bit 5 set.
    const __m128i marks =
        _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('e'));
    const auto mask = [](__m128i lanes) {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(lanes));
    };
    // Signed: bytes from 0x80 up compare below 0x21 as well.
    const __m128i separators = _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x21));
    return {~mask(digits), mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'))),
            mask(marks),   mask(signs),
            mask(minus),   mask(separators)};
}

// The index of the lowest set bit of a mask that has one. The masks here are
// never zero (bits past the sixteen bytes are set), which spares the test
// for zero that std::countr_zero makes where there is no tzcnt instruction.
inline unsigned first_set_bit(std::uint32_t mask) noexcept {
    return static_cast<unsigned>(__builtin_ctz(mask));
}

// The bytes of WORD below byte COUNT (0 to 8) kept, the others cleared.
inline std::uint64_t low_bytes(std::uint64_t word, unsigned count) noexcept {
    const unsigned half = 4 * count;  // two shifts: a shift by 64 is no shift
    return word & ~((~std::uint64_t{0} << half) << half);
}

// The value of the COUNT (1 to 8) digit characters in the low bytes of WORD.
inline std::uint64_t digit_bytes_value(std::uint64_t word, unsigned count) noexcept {
    const unsigned drop = 4 * (8 - count);  // as above: shifted up, the bytes past them go
    return eight_digits_value(((word - 0x3030303030303030u) << drop) << drop);
}

inline std::uint64_t load_word(const char* text) noexcept {
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    return word;
}

// The value of the COUNT (1 to 3) exponent digits at TEXT, four bytes of which are readable.
inline std::uint32_t exponent_value(const char* text, unsigned count) noexcept {
    std::uint32_t word;
    std::memcpy(&word, text, sizeof word);
    // The digits in the high bytes, the first of four bytes zero at least.
    word = (word - 0x30303030u) << (8 * (4 - count));
    // Byte k becomes ten times digit k plus digit k + 1.
    word = word * 10 + (word >> 8);
    return (word & 0xFF) * 100 + ((word >> 16) & 0xFF);
}

// The usual number, one that ends at a blank or a line end within sixteen
// bytes of TEXT, with one to sixteen digits and at most eight of them on
// either side of the point and an exponent of up to three digits, read from
// one load: where it ends follows from the byte classes at once, rather than
// from one byte class after the other, so the reader can start on the next
// number while this one's value is still being worked out. Returns nullptr
// for any other text, which the sequential reader then reads.
inline const char* read_float_in_window(const char* text, float& value) noexcept {
    const ByteClasses classes = classify_sixteen_bytes(text);
    const unsigned sign = classes.signs & 1u;
    const unsigned integer_end = sign + first_set_bit(classes.non_digits >> sign);
    const unsigned fraction_start = integer_end + ((classes.points >> integer_end) & 1u);
    // Without a point, a non-digit stands at fraction_start: no fraction digits.
    const unsigned fraction_end =
        fraction_start + first_set_bit(classes.non_digits >> fraction_start);
    const unsigned integer_count = integer_end - sign;
    const unsigned fraction_count = fraction_end - fraction_start;
    const unsigned digit_count = integer_count + fraction_count;
    if (integer_count > kMaxSideDigits || fraction_count > kMaxSideDigits || digit_count == 0) {
        return nullptr;
    }

    unsigned number_end = fraction_end;
    auto exponent = -static_cast<std::int64_t>(fraction_count);
    if ((classes.exponent_marks >> fraction_end) & 1u) {
        const unsigned exponent_sign = (classes.signs >> (fraction_end + 1)) & 1u;
        const unsigned digits_start = fraction_end + 1 + exponent_sign;
        const unsigned digits_end =
            digits_start + first_set_bit(classes.non_digits >> digits_start);
        const unsigned count = digits_end - digits_start;
        if (count == 0 || count > kMaxExponentDigits) {
            return nullptr;
        }
        const std::int64_t written = exponent_value(text + digits_start, count);
        exponent += ((classes.minus_signs >> (fraction_end + 1)) & 1u) != 0 ? -written : written;
        number_end = digits_end;
    }
    // Where the number ends is taken from the first separator, which is known
    // a few instructions after the load, so that the next number's reading
    // need not wait for this one's byte classes to be walked; a number that
    // ends otherwise, or whose digits reach the sixteenth byte and may go on,
    // is left to the sequential reader.
    const auto separator = first_set_bit(classes.separators | (1u << kClassifiedBytes));
    if (number_end != separator || separator >= kClassifiedBytes) {
        return nullptr;
    }

    // The integer digits and, past the point, the fraction digits, side by side.
    const std::uint64_t integer_digits = load_word(text + sign);
    const std::uint64_t digits_after_point = load_word(text + sign + 1);
    std::uint64_t mantissa;
    if (digit_count <= 8) [[likely]] {
        const std::uint64_t side_by_side =
            low_bytes(integer_digits, integer_count) |
            (digits_after_point & ~low_bytes(~std::uint64_t{0}, integer_count));
        mantissa = digit_bytes_value(side_by_side, digit_count);
    } else {
        mantissa =
            digit_bytes_value(integer_digits, integer_count) * kPowersOfTenInteger[fraction_count] +
            (fraction_count == 0
                 ? 0
                 : digit_bytes_value(load_word(text + fraction_start), fraction_count));
    }
    const bool negative = (classes.minus_signs & 1u) != 0;
    if (!exact_value(mantissa, exponent, negative, value)) {
        return nullptr;
    }
    return text + separator;
}

}  // namespace zuravavere::float_window
