/*
 * Writes one block as a .vtp file: XML that describes the arrays, followed by their raw values.
 * All array offsets are laid out from the particle count first, because the XML names them before
 * any value is written. The size of the XML then becomes the base that every offset is added to.
 * Records come from the reader one after another, while the file wants each array in one stretch,
 * so slices of records are gathered array by array and written at each array's own position. The
 * file is committed only after the closing tags.
 */
#include "dump/vtk/vtp_writer.h"

#include <algorithm>
#include <cstring>

#include "dump/file/output_file.h"
#include "dump/text/text_sink.h"
#include "dump/vtk/vtk_byte_order.h"
#include "dump/vtk/vtk_names.h"

namespace zuravavere::dump {

namespace {

using format::ByteOrder;
constexpr auto kWordSize = static_cast<std::size_t>(format::kWordSize);
// Every appended array starts with its byte count (header_type UInt64).
constexpr std::int64_t kLengthSize = 8;
constexpr int kPointComponents = 3;

// An array whose values come from the records: COMPONENTS words from FIRST_WORD on.
struct RecordArray {
    std::size_t first_word;
    int components;
    std::int64_t offset;  // of its byte count in the appended data
};

// Places arrays one after another in the appended data.
class AppendedLayout {
  public:
    // Reserves room for the byte count and the values, and returns where the byte count goes. Two
    // single 4-byte words get offsets 0 and 12, and the next array starts at 24.
    std::int64_t add(std::int64_t value_bytes) {
        const std::int64_t offset = size_;
        size_ += kLengthSize + value_bytes;
        return offset;
    }
    std::int64_t size() const noexcept { return size_; }

  private:
    std::int64_t size_ = 0;
};

// NAME goes in unescaped, so it must already be attribute text, as the names from vtk_array_names
// are. EXTRA must begin with its own blank.
std::string data_array(const char* type, std::string_view name, std::int64_t offset,
                       std::string_view extra = {}) {
    std::string xml = "<DataArray type=\"";
    xml += type;
    xml += "\" Name=\"";
    xml += name;
    xml += '"';
    xml += extra;
    xml += " format=\"appended\" offset=\"" + std::to_string(offset) + "\"/>\n";
    return xml;
}

// The order is a template argument so that the copy loop has no branch on it.
template <ByteOrder order>
char* gather(const char* records, std::int64_t count, std::size_t record_size,
             const RecordArray& array, char* out) {
    const char* field = records + array.first_word * kWordSize;
    const auto field_bytes = static_cast<std::size_t>(array.components) * kWordSize;
    for (std::int64_t r = 0; r < count; ++r) {
        for (std::size_t b = 0; b < field_bytes; b += kWordSize) {
            // Values move as 32-bit words whatever their type, so integers and floats share this
            // loop and a NaN keeps its bits. Storing the word with memcpy puts it in the machine's
            // order, which the XML declares.
            const std::uint32_t word = format::load_word(field + b, order);
            std::memcpy(out, &word, kWordSize);
            out += kWordSize;
        }
        field += record_size;
    }
    return out;
}

void write_length(OutputFile& file, std::int64_t at, std::int64_t value_bytes) {
    // The count covers the values only, not its own 8 bytes.
    const auto length = static_cast<std::uint64_t>(value_bytes);
    file.write_at(at, reinterpret_cast<const char*>(&length), sizeof length);
}

template <typename Value>
void write_single(OutputFile& file, std::int64_t at, Value value) {
    // The size of Value must match what the layout reserved for it, one word, or it would run into
    // the next array.
    write_length(file, at, sizeof value);
    file.write_at(at + kLengthSize, reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

// The slice buffer is sized for the widest array, the three-component points, and is reused for
// every array and block.
VtpWriter::VtpWriter(const ParticleFileHeader& header)
    : order_(header.byte_order),
      record_size_(format::record_size(header.label_count())),
      names_(vtk_array_names(header.labels)),
      slice_(static_cast<std::size_t>(kSliceRecords) * kPointComponents * kWordSize) {}

void VtpWriter::write(ParticleFileReader& reader, const BlockStart& block,
                      const std::string& path) {
    const std::int64_t count = block.particle_count;
    const std::int64_t word_array_bytes = count * format::kWordSize;

    // Every array must be added before the XML is made; the order of these calls is the order of
    // the values in the file.
    AppendedLayout layout;
    const std::int64_t step_offset = layout.add(format::kWordSize);
    const std::int64_t time_offset = layout.add(format::kWordSize);
    std::vector<RecordArray> arrays;
    arrays.reserve(names_.size() + 2);
    for (std::size_t i = 0; i < names_.size(); ++i) {
        // Word 0 of a record is the particle number and words 1 to 3 the coordinates, so variable
        // i is word 4 + i.
        arrays.push_back({1 + kPointComponents + i, 1, layout.add(word_array_bytes)});
    }
    arrays.push_back({0, 1, layout.add(word_array_bytes)});
    arrays.push_back({1, kPointComponents, layout.add(kPointComponents * word_array_bytes)});
    // These two lookups depend on the order above: the variables, then the number, then the points
    // last.
    const std::int64_t number_offset = arrays[names_.size()].offset;
    const std::int64_t points_offset = arrays.back().offset;
    const std::int64_t connectivity_offset = layout.add(word_array_bytes);
    const std::int64_t cell_ends_offset = layout.add(word_array_bytes);

    OutputFile file(path);
    // The XML goes out in pieces as it is made: with many long array names it
    // runs to tens of MB. The appended data starts where it ends.
    std::int64_t base = 0;
    // Both captures are by reference: each piece is written at base and moves it on, so base ends
    // up as the size of the XML.
    TextSink xml([&file, &base](std::string_view piece) {
        file.write_at(base, piece);
        base += static_cast<std::int64_t>(piece.size());
    });
    const std::string counts = std::to_string(count);
    xml.append("<?xml version=\"1.0\"?>\n<VTKFile type=\"PolyData\" version=\"1.0\" byte_order=\"");
    xml.append(vtk_byte_order());
    xml.append("\" header_type=\"UInt64\">\n  <PolyData>\n    <FieldData>\n      ");
    xml.append(data_array("Int32", "step", step_offset, " NumberOfTuples=\"1\""));
    xml.append("      " + data_array("Float32", "TIME", time_offset, " NumberOfTuples=\"1\""));
    xml.append("    </FieldData>\n    <Piece NumberOfPoints=\"" + counts + "\" NumberOfVerts=\"" +
               counts + "\" NumberOfLines=\"0\" NumberOfStrips=\"0\" NumberOfPolys=\"0\">\n");
    xml.append("      <PointData>\n");
    for (std::size_t i = 0; i < names_.size(); ++i) {
        xml.append("        " + data_array("Float32", names_[i], arrays[i].offset));
    }
    xml.append("        " + data_array("Int32", kNumberArrayName, number_offset));
    xml.append("      </PointData>\n");
    xml.append("      <Points>\n        " +
               data_array("Float32", "Points", points_offset, " NumberOfComponents=\"3\"") +
               "      </Points>\n");
    xml.append("      <Verts>\n        " +
               data_array("Int32", "connectivity", connectivity_offset) + "        " +
               data_array("Int32", "offsets", cell_ends_offset) + "      </Verts>\n");
    // The underscore marks the start of raw appended data in VTK's format; offsets count from the
    // byte after it.
    xml.append("    </Piece>\n  </PolyData>\n  <AppendedData encoding=\"raw\">\n   _");
    // Must come before base is used below. Text still held in the sink would leave base too small,
    // and the values would land where the XML belongs.
    xml.flush();

    write_single(file, base + step_offset, block.step_number);
    write_single(file, base + time_offset, block.time);

    // Each record array is filled from its start as the slices go by.
    std::vector<std::int64_t> filled(arrays.size(), 0);
    for (const RecordArray& array : arrays) {
        // With 10 particles this is 40 for a variable and 120 for the points.
        write_length(file, base + array.offset, array.components * word_array_bytes);
    }
    const auto record_size = static_cast<std::size_t>(record_size_);
    // The lengths already written come from particle_count, so the runs must add up to exactly
    // that many records. The reader has to stand at this block's records; a run of zero ends them.
    for (RecordRun run = reader.next_records(); run.count > 0; run = reader.next_records()) {
        // A run may be longer than the buffer allows, so it is cut into slices; the last one takes
        // what remains.
        for (std::int64_t first = 0; first < run.count; first += kSliceRecords) {
            const std::int64_t slice_count = std::min(kSliceRecords, run.count - first);
            const char* records = run.data + static_cast<std::size_t>(first) * record_size;
            for (std::size_t a = 0; a < arrays.size(); ++a) {
                char* const end =
                    order_ == ByteOrder::plain
                        ? gather<ByteOrder::plain>(records, slice_count, record_size, arrays[a],
                                                   slice_.data())
                        : gather<ByteOrder::swapped>(records, slice_count, record_size, arrays[a],
                                                     slice_.data());
                const auto bytes = static_cast<std::size_t>(end - slice_.data());
                // Skips the array's byte count and what earlier slices wrote. filled counts bytes,
                // and carries over from one run to the next.
                file.write_at(base + arrays[a].offset + kLengthSize + filled[a], slice_.data(),
                              bytes);
                filled[a] += static_cast<std::int64_t>(bytes);
            }
        }
    }

    // One vertex per particle: cell i holds point i and ends after it.
    write_length(file, base + connectivity_offset, word_array_bytes);
    write_length(file, base + cell_ends_offset, word_array_bytes);
    // A block of no particles skips this loop, leaving both arrays with a length of 0.
    for (std::int64_t first = 0; first < count; first += kSliceRecords) {
        const std::int64_t slice_count = std::min(kSliceRecords, count - first);
        const auto bytes = static_cast<std::size_t>(slice_count) * kWordSize;
        const std::int64_t at = kLengthSize + first * format::kWordSize;
        // Both arrays are the same sequence, one shifted by 1: three particles give connectivity
        // 0, 1, 2 and ends 1, 2, 3. The largest value is the particle count itself.
        for (const auto& [cell_offset, shift] :
             {std::pair{connectivity_offset, 0}, std::pair{cell_ends_offset, 1}}) {
            char* out = slice_.data();
            for (std::int64_t i = 0; i < slice_count; ++i) {
                const auto value = static_cast<std::int32_t>(first + i + shift);
                std::memcpy(out, &value, kWordSize);
                out += kWordSize;
            }
            file.write_at(base + cell_offset + at, slice_.data(), bytes);
        }
    }

    // layout.size() is the end of the last array. One variable and 10 particles give 12 + 12 + 48
    // + 48 + 128 + 48 + 48 = 344 bytes after base.
    file.write_at(base + layout.size(), "\n  </AppendedData>\n</VTKFile>\n");
    file.commit();
}

}  // namespace zuravavere::dump
