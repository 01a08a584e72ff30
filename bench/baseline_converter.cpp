// The obvious way to convert one particle-path file, kept only as the
// benchmark's point of comparison: formatted reads through stdio, a first
// pass that counts the point lines, a second that parses every number with
// "%f", and every point held in memory until the output is written.
// TIME follows the converter's rule: the single-precision mean, replaced on
// files of more than 65536 points by the mean of a double sum when the two
// are more than 4 units in the last place apart.
//   baseline_converter IN-FILE OUT-FILE
// The output is the converter's for a single input with step number 0.
// Only well-formed inputs are expected.
#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Values are written as they lie in memory.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr int kLabelSize = 80;
constexpr int kDataLineSize = 1024;

[[noreturn]] void fail(const char* message) {
    std::fprintf(stderr, "baseline_converter: %s\n", message);
    std::exit(1);
}

void trim_blanks(char* text) {
    char* start = text;
    while (*start == ' ') {
        ++start;
    }
    std::memmove(text, start, std::strlen(start) + 1);
    std::size_t length = std::strlen(text);
    while (length > 0 &&
           (text[length - 1] == ' ' || text[length - 1] == '\n' || text[length - 1] == '\r')) {
        text[--length] = '\0';
    }
}

// False at the end of the input.
bool read_line(char* line, int size, std::FILE* in) {
    return std::fgets(line, size, in) != nullptr;
}

void lowercase_in_place(char* text) {
    for (; *text != '\0'; ++text) {
        *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
    }
}

void write_int(int value, std::FILE* out) {
    std::fwrite(&value, sizeof value, 1, out);
}

void write_float(float value, std::FILE* out) {
    std::fwrite(&value, sizeof value, 1, out);
}

void write_fixed80(const char* text, std::FILE* out) {
    char field[kLabelSize] = {};
    // A fixed field, padded with NULs and not terminated when full.
    std::memcpy(field, text,  // NOLINT(bugprone-not-null-terminated-result)
                std::min(std::strlen(text), sizeof field));
    std::fwrite(field, 1, kLabelSize, out);
}

// Neighbouring floats are 1 apart on this line; -0 and +0 are both 0.
long long ordered_bits(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const auto magnitude = static_cast<long long>(bits & 0x7FFFFFFFu);
    return (bits & 0x80000000u) != 0 ? -magnitude : magnitude;
}

float step_time(float single_sum, double double_sum, std::size_t points) {
    const float single_mean = single_sum / static_cast<float>(points);
    if (points <= 65536) {
        return single_mean;
    }
    const auto exact = static_cast<float>(double_sum / static_cast<double>(points));
    if (std::isfinite(single_mean) && std::isfinite(exact) &&
        std::llabs(ordered_bits(single_mean) - ordered_bits(exact)) > 4) {
        return exact;
    }
    return single_mean;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: baseline_converter IN-FILE OUT-FILE\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "r");
    if (in == nullptr) {
        fail("input file open error");
    }

    char part[kDataLineSize];
    int major_version = 0;
    int minor_version = 0;
    if (std::fscanf(in, "%1023s %d %d ", part, &major_version, &minor_version) != 3 ||
        (major_version != 1 && major_version != 2)) {
        fail("not a particle-path file");
    }
    char line[kDataLineSize];
    if (major_version == 2) {
        read_line(line, kLabelSize, in);
        int tag_count = 0;
        if (std::fscanf(in, "%d ", &tag_count) != 1) {
            fail("no tag count");
        }
        for (int i = 0; i < tag_count; ++i) {
            read_line(line, kLabelSize, in);
        }
    }
    read_line(line, kLabelSize, in);
    int label_count = 0;
    if (std::fscanf(in, "%d ", &label_count) != 1 || label_count < 1) {
        fail("no variable count");
    }
    auto* labels = static_cast<char(*)[kLabelSize]>(std::calloc(label_count, kLabelSize));
    if (labels == nullptr) {
        fail("Memory allocation error");
    }
    int time_label = -1;
    for (int i = 0; i < label_count; ++i) {
        if (!read_line(labels[i], kLabelSize, in)) {
            fail("missing variable name");
        }
        trim_blanks(labels[i]);
        lowercase_in_place(labels[i]);
        if (std::strstr(labels[i], "time") != nullptr) {
            // The suffix would not fit a name this long; only short names are expected.
            if (std::strlen(labels[i]) + 5 < kLabelSize) {
                std::strcat(labels[i], "(ZTP)");
            }
            time_label = i;
        }
    }
    if (time_label < 0) {
        fail("no time variable");
    }

    // First pass: count the point lines.
    std::fpos_t data_start;
    if (std::fgetpos(in, &data_start) != 0) {
        fail("input file cannot be positioned");
    }
    long point_count = 0;
    while (!std::feof(in)) {
        int path_points = 0;
        if (std::fscanf(in, "%d ", &path_points) != 1 || std::feof(in)) {
            break;
        }
        if (major_version == 2) {
            read_line(line, kDataLineSize, in);  // the tag number
        }
        for (int i = 0; i < path_points; ++i) {
            read_line(line, kDataLineSize, in);
            ++point_count;
        }
    }
    if (std::fsetpos(in, &data_start) != 0) {
        fail("input file cannot be positioned");
    }

    const std::size_t points = static_cast<std::size_t>(point_count);
    const std::size_t stride = static_cast<std::size_t>(label_count);
    auto* x = static_cast<float*>(std::malloc(points * sizeof(float)));
    auto* y = static_cast<float*>(std::malloc(points * sizeof(float)));
    auto* z = static_cast<float*>(std::malloc(points * sizeof(float)));
    auto* values = static_cast<float*>(std::malloc(points * stride * sizeof(float)));
    if (points > 0 && (x == nullptr || y == nullptr || z == nullptr || values == nullptr)) {
        fail("Memory allocation error");
    }

    // Second pass: parse every number.
    std::size_t s = 0;
    float time_sum = 0.0f;
    double time_sum_double = 0.0;
    while (!std::feof(in)) {
        int path_points = 0;
        if (std::fscanf(in, "%d ", &path_points) != 1 || std::feof(in)) {
            break;
        }
        if (major_version == 2) {
            int tag = 0;
            if (std::fscanf(in, "%d ", &tag) != 1) {
                fail("no tag number");
            }
        }
        for (int i = 0; i < path_points && s < points; ++i) {
            if (std::fscanf(in, "%f %f %f ", &x[s], &y[s], &z[s]) != 3) {
                fail("malformed point line");
            }
            for (std::size_t j = 0; j < stride; ++j) {
                if (std::fscanf(in, "%f ", &values[s * stride + j]) != 1) {
                    fail("malformed point line");
                }
                if (j == static_cast<std::size_t>(time_label)) {
                    time_sum += values[s * stride + j];
                    time_sum_double += values[s * stride + j];
                }
            }
            ++s;
        }
    }
    std::fclose(in);
    const float time_mean = step_time(time_sum, time_sum_double, s);

    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        fail("output file open error");
    }
    write_int(66051, out);
    write_fixed80("VIDUVOZADIV", out);
    write_int(1, out);
    write_int(1, out);
    write_int(label_count, out);
    for (int i = 0; i < label_count; ++i) {
        write_fixed80(labels[i], out);
    }
    write_int(0, out);
    write_float(time_mean, out);
    write_int(static_cast<int>(point_count), out);
    for (std::size_t k = 0; k < points; ++k) {
        write_int(static_cast<int>(k + 1), out);
        write_float(x[k], out);
        write_float(y[k], out);
        write_float(z[k], out);
        for (std::size_t j = 0; j < stride; ++j) {
            write_float(values[k * stride + j], out);
        }
    }
    if (std::fclose(out) != 0) {
        fail("output file write error");
    }
    std::free(x);
    std::free(y);
    std::free(z);
    std::free(values);
    std::free(labels);
    return 0;
}
