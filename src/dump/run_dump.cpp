#include "dump/run_dump.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "common/tool_exit.h"
#include "dump/block_statistics.h"
#include "dump/csv_writer.h"
#include "dump/particle_file_error.h"
#include "dump/particle_file_reader.h"
#include "dump/table_report.h"

namespace zuravavere::dump {

namespace {

[[noreturn]] void fail(const std::string& message) {
    throw ToolExit("zuravavere-dump: " + message + "\n", ConsoleStream::standard_error, 1);
}

class InputFile {
  public:
    explicit InputFile(const std::string& name) : fd_(::open(name.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0) {
            fail(name + ": cannot open: " + std::strerror(errno));
        }
    }
    ~InputFile() { ::close(fd_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    int fd() const noexcept { return fd_; }

  private:
    int fd_;
};

void put(std::FILE* output, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), output);
}

void dump_table(ParticleFileReader& reader, const std::string& file_name, std::FILE* output) {
    const ParticleFileHeader& header = reader.header();
    put(output, describe_header(file_name, header));
    const TableLayout layout(header.labels);
    put(output, layout.heading());
    BlockStatistics statistics(header.label_count());
    std::int64_t blocks = 0;
    std::int64_t particles = 0;
    BlockStart block;
    while (reader.next_block(block)) {
        statistics.clear();
        for (RecordRun run = reader.next_records(); run.count > 0; run = reader.next_records()) {
            statistics.add(run, header.byte_order);
        }
        put(output, layout.row(block, statistics));
        ++blocks;
        particles += block.particle_count;
    }
    put(output, describe_totals(blocks, particles, reader.position()));
}

void dump_csv(ParticleFileReader& reader, const std::string& file_name, std::int64_t wanted,
              std::FILE* output) {
    BlockStart block;
    std::int64_t count = 0;
    while (reader.next_block(block)) {
        ++count;
        if (block.index == wanted) {
            const ParticleFileHeader& header = reader.header();
            CsvWriter writer(output, header.label_count(), header.byte_order);
            writer.write_heading(header.labels);
            for (RecordRun run = reader.next_records(); run.count > 0;
                 run = reader.next_records()) {
                writer.write_records(run);
            }
            writer.flush();
            return;
        }
    }
    const std::string held =
        count == 0   ? "0 blocks"
        : count == 1 ? "1 block, block 0"
                     : std::to_string(count) + " blocks, 0 to " + std::to_string(count - 1);
    fail(file_name + ": no block " + std::to_string(wanted) + ": the file holds " + held);
}

}  // namespace

int run_dump(const DumpSettings& settings, std::FILE* output) {
    const std::string& name = settings.file_name;
    InputFile input(name);
    try {
        ParticleFileReader reader(input.fd());
        if (settings.csv_block) {
            dump_csv(reader, name, *settings.csv_block, output);
        } else {
            dump_table(reader, name, output);
        }
    } catch (const ParticleFileError& error) {
        fail(name + ": " + error.what() + " at byte " + std::to_string(error.offset()));
    } catch (const std::system_error& error) {
        fail(name + ": cannot read: " + std::strerror(error.code().value()));
    }
    if (std::fflush(output) != 0 || std::ferror(output)) {
        fail(std::string("cannot write standard output: ") + std::strerror(errno));
    }
    return 0;
}

}  // namespace zuravavere::dump
