// Binary particle files built field by field, in either byte order, without
// the layout code under test: the expected outputs of the converter and the
// inputs of the inspector.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zuravavere::testing {

enum class WordOrder { little_endian, big_endian };

class ParticleFileBuilder {
  public:
    explicit ParticleFileBuilder(WordOrder order = WordOrder::little_endian) : order_(order) {}

    ParticleFileBuilder& word(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            const int shift = order_ == WordOrder::little_endian ? 8 * i : 24 - 8 * i;
            bytes_.push_back(static_cast<char>(value >> shift));
        }
        return *this;
    }
    ParticleFileBuilder& int32(std::int32_t value) {
        return word(static_cast<std::uint32_t>(value));
    }
    ParticleFileBuilder& real(float value) { return word(std::bit_cast<std::uint32_t>(value)); }
    // TEXT then zero bytes up to 80; TEXT may already hold zero bytes.
    ParticleFileBuilder& text80(std::string_view text) {
        bytes_.append(text.substr(0, 80));
        bytes_.append(80 - std::min<std::size_t>(text.size(), 80), '\0');
        return *this;
    }
    // The words from now on big-endian, as -s writes them.
    ParticleFileBuilder& swapped() {
        order_ = WordOrder::big_endian;
        return *this;
    }

    // Magic, "VIDUVOZADIV", version 1.1 and the names.
    ParticleFileBuilder& header(const std::vector<std::string>& labels) {
        word(0x00010203).text80("VIDUVOZADIV").int32(1).int32(1);
        int32(static_cast<std::int32_t>(labels.size()));
        for (const std::string& label : labels) {
            text80(label);
        }
        return *this;
    }
    // Leading fields, then one record per row of x, y, z and the values,
    // numbered from 1.
    ParticleFileBuilder& block(std::int32_t step, float time,
                               const std::vector<std::vector<float>>& rows) {
        return block_with_time_bits(step, std::bit_cast<std::uint32_t>(time), rows);
    }
    // For a step time given by its bits (not-a-number).
    ParticleFileBuilder& block_with_time_bits(std::int32_t step, std::uint32_t time_bits,
                                              const std::vector<std::vector<float>>& rows) {
        int32(step).word(time_bits).int32(static_cast<std::int32_t>(rows.size()));
        std::int32_t number = 1;
        for (const std::vector<float>& row : rows) {
            int32(number++);
            for (const float value : row) {
                real(value);
            }
        }
        return *this;
    }

    const std::string& text() const noexcept { return bytes_; }
    std::vector<std::uint8_t> bytes() const { return {bytes_.begin(), bytes_.end()}; }
    std::size_t size() const noexcept { return bytes_.size(); }

  private:
    WordOrder order_;
    std::string bytes_;
};

}  // namespace zuravavere::testing
