/*
 * Reduces runs of raw records to a minimum and a maximum per record word, without keeping the
 * records. clear() starts each pair inverted, add() picks the loop for the byte order and widens
 * the pairs run by run, and range() turns a pair that is still inverted into NaN. Results build up
 * across add() calls, so clear() must come between blocks.
 */
#include "dump/printers/block_statistics.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <limits>

namespace zuravavere::dump {

namespace {

using format::ByteOrder;

// The order is a template argument so that the inner loop has no branch on
// it and the compiler can vectorise it across the record's words.
template <ByteOrder order>
void accumulate(const char* records, std::int64_t count, std::size_t words, float* minimum,
                float* maximum) {
    const std::size_t record_bytes = words * format::kWordSize;
    for (std::int64_t r = 0; r < count; ++r) {
        const char* record = records + static_cast<std::size_t>(r) * record_bytes;
        // Starts at 1 because word 0 holds the particle number, an integer whose bits mean nothing
        // as a float.
        for (std::size_t w = 1; w < words; ++w) {
            const float value =
                std::bit_cast<float>(format::load_word(record + w * format::kWordSize, order));
            // A NaN value compares false and leaves both as they are.
            minimum[w] = value < minimum[w] ? value : minimum[w];
            maximum[w] = value > maximum[w] ? value : maximum[w];
        }
    }
}

}  // namespace

BlockStatistics::BlockStatistics(std::int64_t label_count)
    : label_count_(label_count),
      minimum_(static_cast<std::size_t>(format::record_words(label_count))),
      maximum_(minimum_.size()) {
    clear();
}

void BlockStatistics::clear() {
    record_count_ = 0;
    // With these starting values the first number seen replaces both: 2.5 is below +infinity and
    // above -infinity, so the range becomes 2.5 to 2.5.
    std::fill(minimum_.begin(), minimum_.end(), std::numeric_limits<float>::infinity());
    std::fill(maximum_.begin(), maximum_.end(), -std::numeric_limits<float>::infinity());
}

void BlockStatistics::add(const RecordRun& run, ByteOrder order) {
    if (order == ByteOrder::plain) {
        accumulate<ByteOrder::plain>(run.data, run.count, minimum_.size(), minimum_.data(),
                                     maximum_.data());
    } else {
        accumulate<ByteOrder::swapped>(run.data, run.count, minimum_.size(), minimum_.data(),
                                       maximum_.data());
    }
    record_count_ += run.count;
}

ColumnRange BlockStatistics::range(std::int64_t column) const {
    // Skips the particle number's word: column 0 (x) is word 1.
    const auto word = static_cast<std::size_t>(1 + column);
    if (minimum_[word] > maximum_[word]) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan};
    }
    return {minimum_[word], maximum_[word]};
}

}  // namespace zuravavere::dump
