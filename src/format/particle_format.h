// The binary particle file's layout, written once for the converter's writer
// and the inspector's reader: the header, the step block and the particle
// record, every field a 32-bit word or an 80-byte text field.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zuravavere::format {

inline constexpr std::int32_t kMagic = 66051;  // 0x00010203
inline constexpr std::string_view kFormatName = "VIDUVOZADIV";
inline constexpr std::int32_t kMajorVersion = 1;
inline constexpr std::int32_t kMinorVersion = 1;

inline constexpr std::int64_t kWordSize = 4;
inline constexpr std::int64_t kTextFieldSize = 80;

// The most variables a file holds: the converter takes no more, and a reader
// refuses a count above it before it holds any name.
inline constexpr std::int32_t kMaxVariables = 65536;

// Magic, format name, major and minor version, variable count.
inline constexpr std::int64_t kHeaderFixedSize = 4 * kWordSize + kTextFieldSize;
inline constexpr std::int64_t header_size(std::int64_t label_count) noexcept {
    return kHeaderFixedSize + kTextFieldSize * label_count;
}

// A block starts with its step number, TIME and TOTAL_PTCL, which the writer
// patches once every point of the input has been read.
inline constexpr int kBlockLeadingWords = 3;
inline constexpr std::int64_t kBlockLeadingSize = kBlockLeadingWords * kWordSize;

// A record is the particle number, x, y, z, then one value per variable.
inline constexpr int kPositionWords = 3;
inline constexpr std::int64_t record_words(std::int64_t label_count) noexcept {
    return 1 + kPositionWords + label_count;
}
inline constexpr std::int64_t record_size(std::int64_t label_count) noexcept {
    return kWordSize * record_words(label_count);
}

// The text of an 80-byte field: up to its first zero byte, or all 80 bytes
// when it has none.
inline std::string_view load_text_field(const char* field) noexcept {
    const void* zero = std::memchr(field, 0, kTextFieldSize);
    const std::size_t length =
        zero == nullptr ? kTextFieldSize : static_cast<const char*>(zero) - field;
    return {field, length};
}

// plain: little-endian words, as the format defines them; swapped: every word
// byte-reversed (-s). Text fields are the same in both.
enum class ByteOrder { plain, swapped };

inline constexpr std::uint32_t reverse_bytes(std::uint32_t word) noexcept {
    return (word >> 24) | ((word >> 8) & 0xFF00u) | ((word << 8) & 0xFF0000u) | (word << 24);
}

// The word as it is stored in a file of the given order, as a native integer
// whose memory bytes are the file's bytes.
inline constexpr std::uint32_t to_file_order(std::uint32_t word, ByteOrder order) noexcept {
    const bool native_little = std::endian::native == std::endian::little;
    const bool file_little = order == ByteOrder::plain;
    return native_little == file_little ? word : reverse_bytes(word);
}

inline void store_word(char* destination, std::uint32_t word, ByteOrder order) noexcept {
    const std::uint32_t stored = to_file_order(word, order);
    std::memcpy(destination, &stored, sizeof stored);
}

inline std::uint32_t load_word(const char* source, ByteOrder order) noexcept {
    std::uint32_t stored;
    std::memcpy(&stored, source, sizeof stored);
    return to_file_order(stored, order);
}

// Word WORD of a record as a float, the byte order fixed at compile time so
// that a loop over records has no branch on it.
template <ByteOrder order>
inline float load_float(const char* record, std::int64_t word) noexcept {
    return std::bit_cast<float>(load_word(record + word * kWordSize, order));
}

// The byte order a file was written in, from its first four bytes; false when
// they are not the magic in either order.
inline bool detect_byte_order(const char* first_four_bytes, ByteOrder& order) noexcept {
    for (ByteOrder candidate : {ByteOrder::plain, ByteOrder::swapped}) {
        if (load_word(first_four_bytes, candidate) == static_cast<std::uint32_t>(kMagic)) {
            order = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace zuravavere::format
