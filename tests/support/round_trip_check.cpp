/*
 * Converts one text as two steps and compares the output with what read_reference makes of that
 * text. For each byte order, check_round_trip first requires the converter and the reference
 * reader to agree on accepting the text. Then expect_read_back walks the header, blocks and
 * records through ParticleFileReader, and expect_csv parses what run_dump_in_memory prints for the
 * same output. Point values are compared by their bits, with no tolerance. The first difference
 * leaves through fail as a Mismatch and becomes the returned text; an empty result means
 * agreement.
 */
#include "round_trip_check.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "common/unique_fd.h"
#include "driver_conversion.h"
#include "dump/block_range.h"
#include "dump/dump_command_line.h"
#include "dump/file/particle_file_error.h"
#include "dump/file/particle_file_reader.h"
#include "dump_run.h"
#include "format/particle_format.h"
#include "reference_reader.h"

namespace zuravavere::testing {

namespace {

using dump::BlockStart;
using dump::ParticleFileReader;
using dump::RecordRun;

// The steps of the series, each converted from the same text.
constexpr std::int32_t kSteps[] = {42, 43};

// The first thing found wrong; it ends the check.
struct Mismatch {
    std::string what;
};

// Being noreturn, it lets callers go on after a failed test without an else: what follows may rely
// on the condition that was tested.
[[noreturn]] void fail(std::string what) {
    throw Mismatch{std::move(what)};
}

void write_file(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the test brings out write errors that would otherwise wait in the stream's
    // buffer until the destructor, which cannot report them.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::uint32_t bits_of(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// Bit for bit; any two not-a-numbers match, as TIME's mean makes one of no
// fixed sign.
bool same_time(float a, float b) {
    // Comparing bits keeps 0.0 and -0.0 apart (0x00000000 and 0x80000000), which == would treat as
    // equal.
    return bits_of(a) == bits_of(b) || (std::isnan(a) && std::isnan(b));
}

std::string hex(std::uint32_t word) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", word);
    return text;
}

// A variable name as the output's 80-byte field keeps it.
std::string stored_label(const std::string& label) {
    // A shorter name comes back whole; of an 85-byte name only the first 80 bytes are compared.
    return label.substr(0, static_cast<std::size_t>(format::kTextFieldSize));
}

// What the dump's reader reads from the output at PATH, against STEP.
void expect_read_back(const ReferenceStep& step, const std::string& path, format::ByteOrder order) {
    // Declared before the reader, which is given the bare descriptor, so the file stays open until
    // the reader is gone.
    const UniqueFd file = open_for_reading(path);
    if (!file.valid()) {
        fail("cannot open the output");
    }
    ParticleFileReader reader(file.get());
    const dump::ParticleFileHeader& header = reader.header();
    if (header.byte_order != order || header.format_name != format::kFormatName ||
        header.major_version != format::kMajorVersion ||
        header.minor_version != format::kMinorVersion) {
        fail("the header's byte order, format name or version differs");
    }
    // Checked before the loop below, which indexes both label lists with one counter.
    if (header.labels.size() != step.labels.size()) {
        fail(std::to_string(header.labels.size()) + " variables read, the text has " +
             std::to_string(step.labels.size()));
    }
    for (std::size_t i = 0; i < step.labels.size(); ++i) {
        if (header.labels[i] != stored_label(step.labels[i])) {
            fail("variable " + std::to_string(i) + " reads \"" + header.labels[i] + "\", not \"" +
                 stored_label(step.labels[i]) + "\"");
        }
    }
    const auto record_words = static_cast<std::size_t>(format::record_words(header.label_count()));
    // A record's first word is the particle number, the rest are the point's values. The index
    // into step.values needs this to equal three coordinates plus one value per variable: five for
    // two variables.
    const std::size_t point_words = record_words - 1;
    for (std::size_t b = 0; b < std::size(kSteps); ++b) {
        BlockStart block;
        if (!reader.next_block(block)) {
            fail("the output ends before block " + std::to_string(b));
        }
        const std::string where = "block " + std::to_string(b);
        // Both blocks come from the same text, so they differ only in index and step number; count
        // and TIME must be the same in each.
        if (block.index != static_cast<std::int64_t>(b) || block.step_number != kSteps[b] ||
            block.particle_count != step.point_count || !same_time(block.time, step.time_mean)) {
            fail(where + " reads as index " + std::to_string(block.index) + ", step " +
                 std::to_string(block.step_number) + ", TIME " + hex(bits_of(block.time)) + ", " +
                 std::to_string(block.particle_count) + " particles; the text gives step " +
                 std::to_string(kSteps[b]) + ", TIME " + hex(bits_of(step.time_mean)) + ", " +
                 std::to_string(step.point_count) + " particles");
        }
        // Counts across the runs of a block, since a run may hold only part of its records, and
        // starts again at 0 for the next block.
        std::size_t point = 0;
        for (RecordRun run = reader.next_records(); run.count > 0; run = reader.next_records()) {
            for (std::int64_t r = 0; r < run.count; ++r, ++point) {
                // Must come before the comparison of values: one record too many would index past
                // the end of step.values.
                if (point >= static_cast<std::size_t>(step.point_count)) {
                    fail(where + " hands out more records than it holds");
                }
                const char* record = run.data + r * reader.record_size();
                // Particle numbers start at 1 in every block, while point starts at 0.
                if (format::load_word(record, order) != point + 1) {
                    fail(where + ": record " + std::to_string(point) + " has particle number " +
                         std::to_string(format::load_word(record, order)));
                }
                // Value w lies in word w + 1 of the record. With five values per point, w = 1 of
                // the third point (point = 2) is compared with step.values[11], its y.
                for (std::size_t w = 0; w < point_words; ++w) {
                    const std::uint32_t read = format::load_word(
                        record + static_cast<std::ptrdiff_t>((w + 1) * format::kWordSize), order);
                    const std::uint32_t expected = bits_of(step.values[point * point_words + w]);
                    if (read != expected) {
                        fail(where + ": point " + std::to_string(point + 1) + " value " +
                             std::to_string(w) + " reads " + hex(read) + ", the text gives " +
                             hex(expected));
                    }
                }
            }
        }
        // Only too few records can get here, as a surplus one has already failed inside the loop.
        if (point != static_cast<std::size_t>(step.point_count)) {
            fail(where + " hands out " + std::to_string(point) + " records");
        }
    }
    BlockStart extra;
    if (reader.next_block(extra)) {
        fail("the output holds a block after the last step");
    }
}

// Reads CSV text a field at a time.
class CsvCursor {
  public:
    // Keeps a reference, not a copy, so the text has to outlive the cursor.
    explicit CsvCursor(const std::string& text) : text_(text) {}

    // Past the heading row, whose quoted fields may hold anything.
    void skip_row() {
        // A doubled quote inside a quoted field flips this twice and leaves it as it was, so a CR
        // LF within the quotes does not end the row.
        bool quoted = false;
        for (; at_ < text_.size(); ++at_) {
            if (text_[at_] == '"') {
                quoted = !quoted;
            } else if (!quoted && text_.compare(at_, 2, "\r\n") == 0) {
                at_ += 2;
                return;
            }
        }
    }
    // The next unquoted field of the row; the row's end must follow the last.
    std::string field(bool last) {
        const std::string_view end = last ? "\r\n" : ",";
        const std::size_t stop = text_.find(end, at_);
        if (stop == std::string::npos) {
            fail("the CSV ends inside a row");
        }
        std::string field = text_.substr(at_, stop - at_);
        // In a row with too few fields, the search for a comma runs on into the next row. Given
        // "5", CR LF and "1,", it finds a field with the line end inside it, which is refused
        // here.
        if (!last && field.find("\r\n") != std::string::npos) {
            fail("a CSV row ends early");
        }
        at_ = stop + end.size();
        return field;
    }
    bool at_end() const { return at_ == text_.size(); }

  private:
    const std::string& text_;
    std::size_t at_ = 0;
};

std::uint32_t field_bits(const std::string& field) {
    char* end = nullptr;
    const float value = std::strtof(field.c_str(), &end);
    // The whole field must be used up. This also catches a row with too many fields: the last
    // field is read up to the CR LF, so it would hold a comma, where strtof stops.
    if (field.empty() || *end != '\0') {
        fail("the CSV field \"" + field + "\" is not a number");
    }
    return bits_of(value);
}

// The dump's --csv all of the output at PATH, read back against STEP.
void expect_csv(const ReferenceStep& step, const std::string& path) {
    dump::DumpSettings settings;
    settings.file_name = path;
    settings.csv_blocks = dump::BlockRange{0, std::nullopt, true};
    const DumpOutcome csv = run_dump_in_memory(settings);
    if (csv.status != 0 || !csv.escaped.empty()) {
        // A ToolExit fills only the message and an exception of another kind may fill only the
        // escaped text, so both are joined.
        fail("--csv all failed, status " + std::to_string(csv.status) + ": " + csv.message +
             csv.escaped);
    }
    CsvCursor cursor(csv.output);
    cursor.skip_row();
    // At least four, because read_reference refuses a text without a time variable.
    const std::size_t point_words = 3 + step.labels.size();
    for (std::size_t b = 0; b < std::size(kSteps); ++b) {
        for (std::size_t point = 0; point < static_cast<std::size_t>(step.point_count); ++point) {
            const std::string where =
                "CSV row of block " + std::to_string(b) + " point " + std::to_string(point + 1);
            // Each call moves the cursor, so the order of these operands is the order of the
            // columns. A mismatch skips the remaining calls, which does no harm since fail ends
            // the check.
            if (cursor.field(false) != std::to_string(b) ||
                cursor.field(false) != std::to_string(kSteps[b]) ||
                !same_time(std::bit_cast<float>(field_bits(cursor.field(false))), step.time_mean) ||
                cursor.field(false) != std::to_string(point + 1)) {
                fail(where + ": its block, step, TIME or particle number differs");
            }
            for (std::size_t w = 0; w < point_words; ++w) {
                // The row's last value is ended by CR LF instead of a comma; with five values that
                // is w = 4.
                const std::string text = cursor.field(w + 1 == point_words);
                if (field_bits(text) != bits_of(step.values[point * point_words + w])) {
                    fail(where + ": value " + std::to_string(w) + " \"" + text +
                         "\" reads back to " + hex(field_bits(text)) + ", the text gives " +
                         hex(bits_of(step.values[point * point_words + w])));
                }
            }
        }
    }
    // With no points the loops read nothing, and the text must end right after the heading row.
    if (!cursor.at_end()) {
        fail("the CSV has rows past the last point");
    }
}

}  // namespace

// The paths are built from folder_, so it has to be declared before them in the class: members are
// initialised in order of declaration.
RoundTripWorkspace::RoundTripWorkspace()
    : first_input_((folder_.path() / "rt_42.ztp").string()),
      second_input_((folder_.path() / "rt_43.ztp").string()),
      output_((folder_.path() / "rt__bin.ztp").string()) {}

std::string check_round_trip(std::string_view text, const RoundTripWorkspace& workspace) {
    write_file(workspace.first_input(), text);
    write_file(workspace.second_input(), text);
    // Read once, as the expected values do not depend on byte order or thread count.
    const std::optional<ReferenceStep> step = read_reference(text);
    // One byte order on one thread, the other on three.
    for (const auto& [order, threads] :
         {std::pair{format::ByteOrder::plain, 1}, std::pair{format::ByteOrder::swapped, 3}}) {
        const std::string order_name = order == format::ByteOrder::plain ? "plain" : "swapped";
        // The step texts must match kSteps, against which both readers' step numbers are checked.
        // Each pass writes to the same output path, so its result is checked before the next pass
        // starts.
        const ConversionOutcome conversion = convert_series_through_driver(
            {workspace.first_input(), workspace.second_input()}, {"42", "43"}, workspace.output(),
            threads, order == format::ByteOrder::swapped);
        // A refused text leaves no values to compare. Once the converter refuses it too, the check
        // ends in the first pass, without trying the swapped order.
        if (!step) {
            if (conversion.status == 0) {
                return "the converter accepted a text the reference reader refuses";
            }
            return "";
        }
        if (conversion.status != 0) {
            return "the converter refused a text the reference reader accepts: " +
                   conversion.message;
        }
        try {
            expect_read_back(*step, workspace.output(), order);
            expect_csv(*step, workspace.output());
        } catch (const Mismatch& mismatch) {
            // Mismatch has no standard base class, so it needs a handler of its own.
            return order_name + " output: " + mismatch.what;
        } catch (const dump::ParticleFileError& error) {
            return order_name + " output: the dump's reader refuses it: " + error.what() +
                   " at byte " + std::to_string(error.offset());
        } catch (const std::system_error& error) {
            return order_name + " output: the dump's reader cannot read it: " + error.what();
        }
    }
    return "";
}

}  // namespace zuravavere::testing
