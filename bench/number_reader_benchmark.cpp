// The number reader alone, on numbers as the particle-path files hold them,
// with std::strtof and std::from_chars on the same text for comparison.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "numbers/number_reader.h"

namespace {

// A number takes 14 characters with its space, 15 when negative, which keeps the whole text just
// under 1 MiB.
constexpr std::size_t kNumbers = std::size_t{1} << 16;

struct Numbers {
    std::string text;  // "%.7e" numbers, one space after each
    std::int64_t count = 0;
    bool readers_agree = true;
};

// Mixed signs and magnitudes from 1e-6 to 1e5, as positions, velocities,
// pressures and particle sizes give them.
Numbers make_numbers() {
    Numbers numbers;
    // The fixed seed makes each run parse the same text. The multiply-and-add step wraps modulo
    // 2^64; dropping the low 11 bits, the least random ones of such a generator, leaves the 53
    // that a double holds exactly.
    std::uint64_t state = 0x243F6A8885A308D3u;
    auto next = [&state] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return state >> 11;
    };
    static constexpr double kScales[] = {1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1,
                                         1e0,  1e1,  1e2,  1e3,  1e4,  1e5};
    char buffer[32];
    for (std::size_t i = 0; i < kNumbers; ++i) {
        // Maps a draw to a mantissa from 1 up to but not including 10: a draw of 2^52 gives 1 + 9
        // * 0.5 = 5.5.
        const double mantissa = 1.0 + 9.0 * static_cast<double>(next()) * 0x1.0p-53;
        const double scale = kScales[next() % (sizeof kScales / sizeof kScales[0])];
        const double value = (next() & 1) != 0 ? -mantissa * scale : mantissa * scale;
        std::snprintf(buffer, sizeof buffer, "%.7e ", value);
        numbers.text += buffer;
    }
    numbers.count = static_cast<std::int64_t>(kNumbers);

    // A reader that is fast because it is wrong must not look good here.
    const char* p = numbers.text.c_str();
    const char* end = p + numbers.text.size();
    while (p < end) {
        float value = 0.0f;
        const zuravavere::NumberResult result = zuravavere::read_float(p, end, value);
        const char* next_p = result.end;
        char* strtof_end = nullptr;
        const float expected = std::strtof(p, &strtof_end);
        // Agreement means the same value and the same stopping point, since the timed loops step
        // on from where the reader stopped.
        if (result.status != zuravavere::NumberStatus::ok || next_p != strtof_end ||
            value != expected) {
            numbers.readers_agree = false;
            break;
        }
        // Steps over the single space, landing on the next number or, after the last one, exactly
        // on end.
        p = next_p + 1;
    }
    return numbers;
}

// Built on the first call and then shared, so all readers get identical text. The benchmarks call
// this before their timed loops, which keeps generation and checking out of the figures.
const Numbers& numbers() {
    static const Numbers instance = make_numbers();
    return instance;
}

// One iteration is one pass over the whole text, hence the multiplication; the library turns these
// totals into rates.
void report(benchmark::State& state, const Numbers& input) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input.text.size()));
    state.SetItemsProcessed(state.iterations() * input.count);
}

void BM_read_float(benchmark::State& state) {
    const Numbers& input = numbers();
    if (!input.readers_agree) {
        state.SkipWithError("read_float disagrees with strtof on the benchmark's numbers");
        return;
    }
    const char* begin = input.text.data();
    const char* end = begin + input.text.size();
    for (auto _ : state) {
        for (const char* p = begin; p < end;) {
            float value;
            p = zuravavere::read_float(p, end, value).end + 1;
            // Keeps the compiler from discarding a parse whose value is otherwise unused.
            benchmark::DoNotOptimize(value);
        }
    }
    report(state, input);
}
BENCHMARK(BM_read_float);

void BM_strtof(benchmark::State& state) {
    const Numbers& input = numbers();
    // strtof takes no end pointer and relies on the space or the terminating NUL to stop.
    const char* begin = input.text.c_str();
    const char* end = begin + input.text.size();
    for (auto _ : state) {
        for (const char* p = begin; p < end;) {
            char* number_end = nullptr;
            const float value = std::strtof(p, &number_end);
            benchmark::DoNotOptimize(value);
            p = number_end + 1;
        }
    }
    report(state, input);
}
BENCHMARK(BM_strtof);

void BM_from_chars(benchmark::State& state) {
    const Numbers& input = numbers();
    const char* begin = input.text.data();
    const char* end = begin + input.text.size();
    for (auto _ : state) {
        for (const char* p = begin; p < end;) {
            float value;
            // from_chars does not skip leading blanks, so the step past the separator is required
            // here.
            p = std::from_chars(p, end, value).ptr + 1;
            benchmark::DoNotOptimize(value);
        }
    }
    report(state, input);
}
BENCHMARK(BM_from_chars);

}  // namespace

BENCHMARK_MAIN();
