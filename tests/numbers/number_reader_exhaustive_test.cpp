// Every finite float, printed the shortest way, as "%.8e" and as "%.9g",
// reads back through the number reader to its own bits: 4,278,190,080
// patterns, each text read with room after it (the one-load reader) and
// without (the byte-by-byte reader). It takes minutes even in a Release
// build, so it runs only with ZURAVAVERE_EXHAUSTIVE=1 in the environment
// (docs/development.md says how); otherwise it is reported as skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "numbers/number_reader.h"

namespace zuravavere {
namespace {

// Nine significant digits are enough to tell any two floats apart; both fixed-precision forms
// carry nine, "%.8e" having one before the point.
enum class Form { shortest, scientific_8, general_9 };
constexpr Form kForms[] = {Form::shortest, Form::scientific_8, Form::general_9};

const char* form_name(Form form) {
    switch (form) {
        case Form::shortest:
            return "shortest";
        case Form::scientific_8:
            return "%.8e";
        case Form::general_9:
            return "%.9g";
    }
    return "";
}

// std::to_chars with a precision prints as printf does (C locale), many times
// faster; PrintsAsPrintfDoes holds that on a sample.
std::size_t print(float value, Form form, char* text, std::size_t size) {
    // The text gets no terminator, so callers must use the returned length. They must also give
    // enough room, as the error code is not looked at; a "%.8e" text takes at most 15 bytes, as in
    // "-1.17549435e-38".
    std::to_chars_result result{};
    switch (form) {
        case Form::shortest:
            result = std::to_chars(text, text + size, value);
            break;
        case Form::scientific_8:
            result = std::to_chars(text, text + size, value, std::chars_format::scientific, 8);
            break;
        case Form::general_9:
            result = std::to_chars(text, text + size, value, std::chars_format::general, 9);
            break;
    }
    return static_cast<std::size_t>(result.ptr - text);
}

// An exponent field of all ones means infinity or NaN. The mask leaves the sign out, so 0x7F800000
// and 0xFF800000 are both refused while 0x7F7FFFFF, the largest float, passes.
bool is_finite_pattern(std::uint64_t pattern) {
    return (pattern & 0x7F800000u) != 0x7F800000u;
}

// Held in 64 bits because 2^32 itself does not fit in 32.
constexpr std::uint64_t kPatterns = std::uint64_t{1} << 32;
// Under each of the two signs, 2^23 patterns have the all-ones exponent: 4,294,967,296 -
// 16,777,216 = 4,278,190,080.
constexpr std::uint64_t kFinitePatterns = kPatterns - 2 * (std::uint64_t{1} << 23);
static_assert(kFinitePatterns == 4'278'190'080u);

// Blanks after a text, as far as the one-load reader may look.
constexpr std::size_t kRoomAfter = 40;
#if defined(__SSE2__)
// If the window reached past the blanks, read_float could leave the one-load path, and the
// comparison would no longer cover it.
static_assert(kRoomAfter >= float_window::kWindowReach);
#endif

// The room comes on top of the text's 64 bytes, so blanks written after even the longest permitted
// text stay inside the array.
struct TextBuffer {
    static constexpr std::size_t kTextRoom = 64;
    char bytes[kTextRoom + kRoomAfter];
};

// Why the pattern's text in FORM does not read back, or "".
std::string check_pattern(std::uint32_t pattern, Form form, TextBuffer& buffer) {
    const float value = std::bit_cast<float>(pattern);
    const std::size_t length = print(value, form, buffer.bytes, TextBuffer::kTextRoom);
    // The buffer is reused, so the blanks also wipe what a longer text left behind: "1.5" written
    // over "1.25" would otherwise be followed by a stray 5.
    std::memset(buffer.bytes + length, ' ', kRoomAfter);
    const char* text = buffer.bytes;
    float with_room = 0.0f;
    float without_room = 0.0f;
    const NumberResult read = read_float(text, text + length + kRoomAfter, with_room);
    const NumberResult read_alone = read_float_sequentially(text, text + length, without_room);
    // Bits are compared, not values, because -0.0f == 0.0f would hide a lost sign. The end must
    // match too, or a reader that stopped early on a trailing zero would pass.
    if (read.status == NumberStatus::ok && read.end == text + length &&
        std::bit_cast<std::uint32_t>(with_room) == pattern &&
        read_alone.status == NumberStatus::ok && read_alone.end == text + length &&
        std::bit_cast<std::uint32_t>(without_room) == pattern) {
        return "";
    }
    char line[160];
    std::snprintf(line, sizeof line,
                  "0x%08X %s \"%.*s\": with room 0x%08X (%td bytes), without 0x%08X (%td bytes)",
                  pattern, form_name(form), static_cast<int>(length), text,
                  std::bit_cast<std::uint32_t>(with_room), read.end - text,
                  std::bit_cast<std::uint32_t>(without_room), read_alone.end - text);
    return line;
}

TEST(ReadFloatExhaustive, PrintsAsPrintfDoes) {
    // Every 65,537th pattern and the edges: zeros, subnormals, the smallest
    // and largest normal, powers of ten.
    std::vector<std::uint32_t> patterns = {0x00000000, 0x80000000, 0x00000001, 0x007FFFFF,
                                           0x00800000, 0x7F7FFFFF, 0xFF7FFFFF, 0x3F800000,
                                           0x41200000, 0x3DCCCCCD, 0x4CBEBC20, 0x501502F9};
    // 65,537 is 2^16 + 1, so both halves of the pattern change at each step: 0x00010001,
    // 0x00020002 and so on up to 0xFFFFFFFF. The counter is 64-bit so that it can pass that last
    // value and end the loop.
    for (std::uint64_t pattern = 0; pattern < kPatterns; pattern += 65537) {
        patterns.push_back(static_cast<std::uint32_t>(pattern));
    }
    char text[64];
    char expected[64];
    for (const std::uint32_t pattern : patterns) {
        // The stride also lands on infinities and NaNs, which the round trip does not cover.
        if (!is_finite_pattern(pattern)) {
            continue;
        }
        const float value = std::bit_cast<float>(pattern);
        std::snprintf(expected, sizeof expected, "%.8e", static_cast<double>(value));
        ASSERT_EQ(std::string_view(text, print(value, Form::scientific_8, text, sizeof text)),
                  expected)
            << pattern;
        std::snprintf(expected, sizeof expected, "%.9g", static_cast<double>(value));
        ASSERT_EQ(std::string_view(text, print(value, Form::general_9, text, sizeof text)),
                  expected)
            << pattern;
    }
}

TEST(ReadFloatExhaustive, EveryFiniteFloatReadsBackInEachForm) {
    // Any value but exactly "1" counts as not opted in.
    const char* opted_in = std::getenv("ZURAVAVERE_EXHAUSTIVE");
    if (opted_in == nullptr || std::string_view(opted_in) != "1") {
        GTEST_SKIP() << "every finite float read back three ways takes minutes: "
                        "set ZURAVAVERE_EXHAUSTIVE=1 to run it (docs/development.md)";
    }
    // The patterns go out in slices to whichever thread is free.
    constexpr std::uint64_t kSlice = std::uint64_t{1} << 20;
    // Limits the stored messages, not the count: mismatches goes on rising after twenty are kept.
    constexpr std::size_t kMismatchesShown = 20;
    std::atomic<std::uint64_t> next_slice{0};
    std::atomic<std::uint64_t> readings{0};
    std::atomic<std::uint64_t> mismatches{0};
    // Guards the vector of messages; the three counters are atomic and need no lock.
    std::mutex shown_lock;
    std::vector<std::string> shown;

    // Runs on all threads at once. It captures the locals by reference, which holds because the
    // test joins the threads before those locals go away.
    const auto check_slices = [&] {
        TextBuffer buffer;
        std::uint64_t my_readings = 0;
        // fetch_add returns the old value, so no two threads get the same slice. The 2^32 patterns
        // divide evenly into 4,096 slices, so start + kSlice never passes the end. Each thread
        // stops at its first start beyond it.
        for (std::uint64_t start; (start = next_slice.fetch_add(kSlice)) < kPatterns;) {
            for (std::uint64_t pattern = start; pattern < start + kSlice; ++pattern) {
                if (!is_finite_pattern(pattern)) {
                    continue;
                }
                for (const Form form : kForms) {
                    ++my_readings;
                    std::string wrong =
                        check_pattern(static_cast<std::uint32_t>(pattern), form, buffer);
                    if (wrong.empty()) [[likely]] {
                        continue;
                    }
                    ++mismatches;
                    const std::lock_guard<std::mutex> lock(shown_lock);
                    if (shown.size() < kMismatchesShown) {
                        shown.push_back(std::move(wrong));
                    }
                }
            }
        }
        // Added once per thread, as an atomic increment for each text would have the threads
        // contend for one counter.
        readings += my_readings;
    };

    const auto started = std::chrono::steady_clock::now();
    // hardware_concurrency may return 0 when the count is unknown; without the max no thread would
    // start and nothing would be read.
    const unsigned thread_count = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < thread_count; ++i) {
        threads.emplace_back(check_slices);
    }
    for (std::thread& thread : threads) {
        // After the joins no thread writes any more, so shown can be read below without the lock.
        thread.join();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;

    std::printf(
        "%llu finite patterns, %llu texts read back two ways on %u threads in %.0f s, "
        "%llu mismatches\n",
        static_cast<unsigned long long>(kFinitePatterns),
        static_cast<unsigned long long>(readings.load()), thread_count, took.count(),
        static_cast<unsigned long long>(mismatches.load()));
    for (const std::string& line : shown) {
        ADD_FAILURE() << line;
    }
    // Proves that no slice was dropped, since zero mismatches alone would also hold if nothing
    // ran. The 3 is the number of entries in kForms and has to change with it.
    EXPECT_EQ(readings.load(), 3 * kFinitePatterns);
    EXPECT_EQ(mismatches.load(), 0u);
}

}  // namespace
}  // namespace zuravavere
