#include "dump/run_dump.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/unique_fd.h"
#include "dump/file/block_list.h"
#include "dump/file/dump_failure.h"
#include "dump/file/particle_file_error.h"
#include "dump/file/particle_file_reader.h"
#include "dump/file/step_lookup.h"
#include "dump/plot_drawing.h"
#include "dump/printers/block_statistics.h"
#include "dump/printers/csv_writer.h"
#include "dump/printers/json_report.h"
#include "dump/printers/range_list_report.h"
#include "dump/printers/report_text.h"
#include "dump/text/text_sink.h"
#include "dump/vtk/vtk_export.h"

namespace zuravavere::dump {

namespace {

// The file to read, named in the message when it cannot be opened.
UniqueFd open_input(const std::string& name) {
    UniqueFd file = open_for_reading(name);
    if (!file.valid()) {
        dump_failure(name + ": cannot open: " + std::strerror(errno));
    }
    return file;
}

void put(std::FILE* output, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), output);
}

// OUTPUT through a sink; each part is flushed as it ends, so that what was
// shown before a fault is on OUTPUT when the fault is reported.
TextSink sink_to(std::FILE* output) {
    return TextSink([output](std::string_view text) { put(output, text); });
}

// Reads every block's records into STATISTICS and hands each block to
// ON_BLOCK; returns the number of blocks and of particles.
template <typename OnBlock>
std::pair<std::int64_t, std::int64_t> summarise_blocks(ParticleFileReader& reader,
                                                       OnBlock on_block) {
    const ParticleFileHeader& header = reader.header();
    BlockStatistics statistics(header.label_count());
    std::int64_t blocks = 0;
    std::int64_t particles = 0;
    BlockStart block;
    while (reader.next_block(block)) {
        statistics.clear();
        for (RecordRun run = reader.next_records(); run.count > 0; run = reader.next_records()) {
            statistics.add(run, header.byte_order);
        }
        on_block(block, statistics);
        ++blocks;
        particles += block.particle_count;
    }
    return {blocks, particles};
}

// The header, then per block a line of its leading fields and a line of
// figures per column, then the totals.
void dump_report(ParticleFileReader& reader, const std::string& file_name, std::FILE* output) {
    const ParticleFileHeader& header = reader.header();
    TextSink out = sink_to(output);
    describe_header(file_name, header, out);
    const RangeListLayout layout(header.labels);
    out.append(layout.heading());
    out.flush();
    const auto [blocks, particles] =
        summarise_blocks(reader, [&](const BlockStart& block, const BlockStatistics& statistics) {
            layout.block(block, statistics, out);
            out.flush();
        });
    put(output, describe_totals(blocks, particles, reader.position()));
}

void dump_json(ParticleFileReader& reader, const std::string& file_name, std::FILE* output) {
    const JsonReport report(file_name, reader.header());
    TextSink out = sink_to(output);
    report.opening(out);
    out.flush();
    const auto [blocks, particles] =
        summarise_blocks(reader, [&](const BlockStart& block, const BlockStatistics& statistics) {
            report.block(block, statistics, out);
            out.flush();
        });
    put(output, report.closing(blocks, particles, reader.position()));
}

// Whether BLOCK is the one RANGE starts or ends at: by index, or by step
// number (the first block of that step).
bool is_block(const BlockRange& range, const BlockStart& block, std::int64_t wanted) {
    return (range.by_step ? std::int64_t{block.step_number} : block.index) == wanted;
}

// The rows of the blocks READER reaches from RANGE's first to its last, or
// to the file's end; returns how many blocks the file has shown. A single
// block's heading goes out with its rows, a range's at once. With LOOKUPS
// (a range by step number through a pipe) every block to the file's end is
// told to them, and a block of the last step before any of the first ends
// the rows: the range runs backwards.
std::int64_t write_csv_rows(ParticleFileReader& reader, const BlockRange& range,
                            std::optional<CsvWriter>& writer, std::FILE* output,
                            std::pair<StepLookup, StepLookup>* lookups) {
    const ParticleFileHeader& header = reader.header();
    if (range.many) {
        writer.emplace(output, header.label_count(), header.byte_order, true);
        writer->write_heading(header.labels);
        writer->keep();
    }
    BlockStart block;
    std::int64_t count = 0;
    bool started = false;
    bool ended = false;
    while (reader.next_block(block)) {
        ++count;
        if (lookups) {
            lookups->first.add(block);
            lookups->second.add(block);
        }
        if (ended) {
            continue;
        }
        if (!started) {
            started =
                range.by_step ? is_block(range, block, range.first) : block.index >= range.first;
            if (!started) {
                ended = range.by_step && is_block(range, block, *range.last);
                continue;
            }
        }
        if (!writer) {
            writer.emplace(output, header.label_count(), header.byte_order);
            writer->write_heading(header.labels);
        }
        writer->start_block(block);
        for (RecordRun run = reader.next_records(); run.count > 0; run = reader.next_records()) {
            writer->write_records(run);
        }
        writer->keep();
        if (range.last && is_block(range, block, *range.last)) {
            if (!lookups) {
                break;
            }
            ended = true;
        }
    }
    return count;
}

// The rows of the blocks RANGE names, as write_csv_rows writes them; damage
// shows after the heading and the rows of the whole blocks before it.
std::int64_t write_csv(ParticleFileReader& reader, const BlockRange& range, std::FILE* output,
                       std::pair<StepLookup, StepLookup>* lookups) {
    std::optional<CsvWriter> writer;
    std::int64_t count = 0;
    try {
        count = write_csv_rows(reader, range, writer, output, lookups);
    } catch (...) {
        if (writer) {
            writer->flush_kept();
        }
        throw;
    }
    if (writer) {
        writer->flush();
    }
    return count;
}

// The particles of the blocks RANGE names by index; the file is read no
// further than its last block. A range past the file's last block is refused
// before anything is written, where the file can be read twice and is whole
// that far; otherwise (a pipe, damage before it) after the blocks that are
// there.
void dump_csv_blocks(int fd, const std::string& file_name, const BlockRange& range,
                     std::FILE* output) {
    if (range.many && range.last) {
        if (const auto count = count_blocks_and_rewind(fd, *range.last);
            count && *count <= *range.last) {
            dump_failure(no_block_message(file_name, *range.last, *count));
        }
    }
    ParticleFileReader reader(fd);
    const std::int64_t count = write_csv(reader, range, output, nullptr);
    if (range.last && count <= *range.last) {
        dump_failure(no_block_message(file_name, *range.last, count));
    }
}

// The particles of the blocks RANGE names by step number. In a regular file
// the blocks are found first, over the whole file, so that a step held by no
// block or by several is refused before anything is written; through a pipe
// the rows go out as the blocks come, the file is read to its end, and the
// message comes after them.
void dump_csv(int fd, const std::string& file_name, const BlockRange& range, std::FILE* output) {
    if (!range.by_step) {
        dump_csv_blocks(fd, file_name, range, output);
        return;
    }
    if (const auto blocks = find_step_blocks(fd, file_name, range.first, *range.last)) {
        dump_csv_blocks(fd, file_name, BlockRange{blocks->first, blocks->second, range.many},
                        output);
        return;
    }
    std::pair<StepLookup, StepLookup> lookups{StepLookup(range.first), StepLookup(*range.last)};
    ParticleFileReader reader(fd);
    write_csv(reader, range, output, &lookups);
    step_blocks(file_name, lookups.first, lookups.second);
}

// The block --plot step=S draws: the one that holds S.
std::int64_t plot_step_block(int fd, const std::string& file_name, std::int64_t step) {
    const auto blocks = find_step_blocks(fd, file_name, step, step);
    if (!blocks) {
        dump_failure(file_name + ": --plot reads the file twice and cannot go back in it: " +
                     std::strerror(ESPIPE));
    }
    return blocks->first;
}

}  // namespace

int run_dump(const DumpSettings& settings, std::FILE* output, std::FILE* messages) {
    const std::string& name = settings.file_name;
    const UniqueFd input = open_input(name);
    try {
        if (settings.plot) {
            PlotSettings plot = *settings.plot;
            if (settings.plot_step) {
                plot.block = plot_step_block(input.get(), name, *settings.plot_step);
            }
            draw_plot(input.get(), name, plot, messages);
        } else if (settings.vtk_directory) {
            const std::string note =
                export_vtk(input.get(), name, *settings.vtk_directory, settings.vtk_time_steps);
            std::fprintf(messages, "zuravavere-dump: %s\n", note.c_str());
        } else if (settings.csv_blocks) {
            dump_csv(input.get(), name, *settings.csv_blocks, output);
        } else if (settings.json) {
            ParticleFileReader reader(input.get());
            dump_json(reader, name, output);
        } else {
            ParticleFileReader reader(input.get());
            dump_report(reader, name, output);
        }
    } catch (const ParticleFileError& error) {
        dump_failure(name + ": " + error.what() + " at byte " + std::to_string(error.offset()));
    } catch (const std::system_error& error) {
        dump_failure(name + ": cannot read: " + std::strerror(error.code().value()));
    }
    if (std::fflush(output) != 0 || std::ferror(output)) {
        dump_failure(std::string("cannot write standard output: ") + std::strerror(errno));
    }
    return 0;
}

}  // namespace zuravavere::dump
