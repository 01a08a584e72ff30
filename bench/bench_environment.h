// Where the benchmark finds its programs and keeps its data, and how it
// stops: a benchmark that cannot go on prints why and exits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zuravavere::bench {

inline constexpr const char* kConverterPath = ZURAVAVERE_CONVERTER;
inline constexpr const char* kBaselinePath = ZURAVAVERE_BASELINE;
inline constexpr const char* kGeneratorPath = ZURAVAVERE_GENERATOR;
inline constexpr const char* kDumpPath = ZURAVAVERE_DUMP;
// Programs run in it; inputs are generated there once and kept.
inline constexpr const char* kDataDir = ZURAVAVERE_BENCH_DATA;

std::string data_path(const std::string& file);
std::optional<std::int64_t> file_size(const std::string& path);

// Set while a progress line on standard output waits for its end, so that
// fail() ends it first.
void mark_progress_line(bool open);

// Ends a progress line left open, prints MESSAGE on standard error, exits 1.
[[noreturn]] void fail(const std::string& message);

}  // namespace zuravavere::bench
