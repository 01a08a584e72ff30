// Writes a deterministic particle-path file for the benchmarks and the tests:
//   generate_ztp POINTS VARIABLES OUTPUT [VERSION [SEED [MIN_PATH MAX_PATH]]]
// VERSION 2 (the default) has one tag and a tag number after each path's
// count; VERSION 1 has neither. Then the variables "Time" and VARIABLES - 1
// others, and paths of MIN_PATH to MAX_PATH points (50 to 400 unless given;
// the last path may be shorter when POINTS is not enough) whose numbers are written like
// printf's "%.7e". The same arguments give the same bytes on any platform: the
// random numbers come from a fixed generator mapped by hand, the physics uses
// only + - * /, and std::to_chars prints exactly what "%.7e" prints.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kDefaultSeed = 0x5A55A7A7E4E20001u;
constexpr std::int64_t kMinPathPoints = 50;
constexpr std::int64_t kMaxPathPoints = 400;
constexpr std::size_t kBufferSize = std::size_t{8} << 20;
// Room for one formatted number and its separator.
constexpr std::size_t kMaxNumberChars = 32;

// splitmix64: tiny, fast and the same everywhere.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1) with 53 random bits.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    double uniform(double low, double high) { return low + (high - low) * unit(); }
    // Uniform in [low, high]; the modulo bias is irrelevant at these ranges.
    std::int64_t integer(std::int64_t low, std::int64_t high) {
        return low + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(high - low + 1));
    }

  private:
    std::uint64_t state_;
};

class Writer {
  public:
    explicit Writer(std::FILE* file) : file_(file), buffer_(kBufferSize) {}

    void text(const char* s) {
        const std::size_t length = std::strlen(s);
        reserve(length);
        std::memcpy(buffer_.data() + fill_, s, length);
        fill_ += length;
    }
    void integer(std::int64_t value) {
        reserve(kMaxNumberChars);
        char* at = buffer_.data() + fill_;
        fill_ += static_cast<std::size_t>(std::to_chars(at, at + kMaxNumberChars, value).ptr - at);
    }
    // "%.7e" followed by the separator.
    void real(double value, char separator) {
        reserve(kMaxNumberChars);
        char* at = buffer_.data() + fill_;
        char* end =
            std::to_chars(at, at + kMaxNumberChars, value, std::chars_format::scientific, 7).ptr;
        *end++ = separator;
        fill_ += static_cast<std::size_t>(end - at);
    }
    bool finish() {
        flush();
        return std::fflush(file_) == 0 && !std::ferror(file_);
    }

  private:
    void reserve(std::size_t bytes) {
        if (fill_ + bytes > buffer_.size()) {
            flush();
        }
    }
    void flush() {
        if (fill_ > 0 && std::fwrite(buffer_.data(), 1, fill_, file_) != fill_) {
            std::perror("generate_ztp: write");
            std::exit(1);
        }
        fill_ = 0;
    }

    std::FILE* file_;
    std::vector<char> buffer_;
    std::size_t fill_ = 0;
};

std::string variable_name(std::int64_t index) {
    static const char* const kNames[] = {
        "Time",     "U Velocity",  "V Velocity",        "W Velocity",
        "Pressure", "Temperature", "Particle Diameter", "Particle Mass"};
    constexpr std::int64_t kNamed = sizeof kNames / sizeof kNames[0];
    if (index < kNamed) {
        return kNames[index];
    }
    return "Scalar " + std::to_string(index - kNamed + 1);
}

// A particle carried by a turbulent flow through a box of about a metre.
struct Particle {
    double x, y, z;
    double u, v, w;
    double time, step;
    double pressure, temperature, diameter;
};

Particle inject(Random& random) {
    Particle p{};
    p.x = random.uniform(-0.5, 0.5);
    p.y = random.uniform(-0.5, 0.5);
    p.z = random.uniform(-0.05, 0.05);
    p.u = random.uniform(-2.0, 2.0);
    p.v = random.uniform(-2.0, 2.0);
    p.w = random.uniform(-0.5, 0.5);
    p.time = 0.0;
    p.step = random.uniform(1.0e-4, 2.0e-3);
    p.pressure = random.uniform(99000.0, 103000.0);
    p.temperature = random.uniform(280.0, 360.0);
    p.diameter = random.uniform(1.0e-6, 2.0e-4);
    return p;
}

void advance(Particle& p, Random& random) {
    p.x += p.u * p.step;
    p.y += p.v * p.step;
    p.z += p.w * p.step;
    p.u += random.uniform(-0.05, 0.05);
    p.v += random.uniform(-0.05, 0.05);
    p.w += random.uniform(-0.02, 0.02);
    p.time += p.step;
    p.pressure += random.uniform(-50.0, 50.0);
    p.temperature += random.uniform(-0.2, 0.2);
}

void write_point(Writer& out, const Particle& p, std::int64_t variables, Random& random) {
    constexpr double kDensity = 1000.0;
    constexpr double kSixthOfPi = 0.52359877559829887;
    const double d = p.diameter;
    const double named[] = {p.time,     p.u,           p.v, p.w,
                            p.pressure, p.temperature, d,   kDensity * kSixthOfPi * d * d * d};
    constexpr std::int64_t kNamed = sizeof named / sizeof named[0];
    out.real(p.x, ' ');
    out.real(p.y, ' ');
    out.real(p.z, ' ');
    for (std::int64_t i = 0; i < variables; ++i) {
        const double value = i < kNamed ? named[i] : random.uniform(-1.0, 1.0);
        out.real(value, i + 1 < variables ? ' ' : '\n');
    }
}

bool parse_count(const char* text, std::int64_t low, std::int64_t& value) {
    const char* end = text + std::strlen(text);
    const auto [ptr, error] = std::from_chars(text, end, value);
    return error == std::errc() && ptr == end && value >= low;
}

bool parse_seed(const char* text, std::uint64_t& value) {
    const char* end = text + std::strlen(text);
    const auto [ptr, error] = std::from_chars(text, end, value);
    return error == std::errc() && ptr == end && ptr != text;
}

}  // namespace

int main(int argc, char* argv[]) {
    std::int64_t points = 0;
    std::int64_t variables = 0;
    std::int64_t version = 2;
    std::uint64_t seed = kDefaultSeed;
    std::int64_t min_path_points = kMinPathPoints;
    std::int64_t max_path_points = kMaxPathPoints;
    if (argc < 4 || argc == 7 || argc > 8 || !parse_count(argv[1], 0, points) ||
        !parse_count(argv[2], 1, variables) ||
        (argc > 4 && (!parse_count(argv[4], 1, version) || version > 2)) ||
        (argc > 5 && !parse_seed(argv[5], seed)) ||
        (argc > 7 && (!parse_count(argv[6], 1, min_path_points) ||
                      !parse_count(argv[7], min_path_points, max_path_points)))) {
        std::fprintf(stderr,
                     "usage: generate_ztp POINTS VARIABLES OUTPUT [VERSION [SEED [MIN_PATH "
                     "MAX_PATH]]]\n"
                     "  POINTS >= 0, VARIABLES >= 1 (the first is Time),\n"
                     "  VERSION 1 or 2 (default 2), SEED a 64-bit unsigned number,\n"
                     "  1 <= MIN_PATH <= MAX_PATH points per path (default 50 and 400)\n");
        return 2;
    }
    // Written aside and renamed, so an interrupted run never leaves a file
    // that looks complete.
    const std::string final_path = argv[3];
    const std::string partial_path = final_path + ".partial";
    std::FILE* file = std::fopen(partial_path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(("generate_ztp: " + partial_path).c_str());
        return 1;
    }

    Writer out(file);
    if (version == 2) {
        out.text("VIDUVOZADIV 2 0\nParticle tags\n1\nInjector: inlet\nVariables\n");
    } else {
        out.text("VIDUVOZADIV 1 0\nVariables\n");
    }
    out.integer(variables);
    out.text("\n");
    for (std::int64_t i = 0; i < variables; ++i) {
        out.text(variable_name(i).c_str());
        out.text("\n");
    }

    Random random(seed);
    std::int64_t remaining = points;
    while (remaining > 0) {
        std::int64_t count = random.integer(min_path_points, max_path_points);
        if (remaining <= max_path_points) {
            count = remaining;
        } else if (remaining - count < min_path_points) {
            // Leave a last path that is still at least the minimum.
            count = remaining - min_path_points;
        }
        out.integer(count);
        out.text(version == 2 ? " 1\n" : "\n");
        Particle particle = inject(random);
        for (std::int64_t i = 0; i < count; ++i) {
            write_point(out, particle, variables, random);
            advance(particle, random);
        }
        remaining -= count;
    }

    const bool written = out.finish();
    if (std::fclose(file) != 0 || !written) {
        std::perror(("generate_ztp: " + partial_path).c_str());
        std::remove(partial_path.c_str());
        return 1;
    }
    if (std::rename(partial_path.c_str(), final_path.c_str()) != 0) {
        std::perror(("generate_ztp: " + final_path).c_str());
        return 1;
    }
    return 0;
}
