#include "dump_check.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "dump/block_range.h"
#include "dump/dump_command_line.h"
#include "dump_run.h"

namespace zuravavere::testing {

namespace {

namespace fs = std::filesystem;

// The file name both the regular file and the FIFO have: the dump's texts
// name it.
constexpr const char* kFileName = "sample__bin.ztp";

// --csv BLOCKS, the blocks as the command line gives them.
dump::DumpSettings csv_settings(const std::string& path, std::string_view blocks) {
    dump::DumpSettings settings;
    settings.file_name = path;
    settings.csv_blocks = dump::parse_block_range(blocks);
    return settings;
}

dump::DumpSettings table_settings(const std::string& path) {
    dump::DumpSettings settings;
    settings.file_name = path;
    return settings;
}

void write_file(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Runs the dump with SETTINGS, whose file is the FIFO at PATH, while another
// thread writes BYTES into it and closes it, as `cat FILE |` would.
DumpOutcome run_fifo_once(const dump::DumpSettings& settings, const std::string& path,
                          std::string_view bytes) {
    std::atomic<bool> dump_ended{false};
    std::thread writer([&path, bytes, &dump_ended] {
        // A dump that stops reading early makes the write fail with EPIPE
        // rather than end the process; SIGPIPE is sent to this thread alone.
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        // Opened once the dump has the FIFO open, never waiting in open for
        // a reader that may not come (a dump that has already failed).
        int fd;
        while ((fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
            if (errno != ENXIO || dump_ended) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        ::fcntl(fd, F_SETFL, 0);  // writes wait for the dump to read
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                break;
            }
            done += static_cast<std::size_t>(written);
        }
        ::close(fd);
    });
    DumpOutcome outcome = run_dump_in_memory(settings);
    dump_ended = true;
    writer.join();
    return outcome;
}

// The dump's open of the FIFO waits for the writer. A signal whose handler
// does not restart calls (libFuzzer's timer) can cut that wait short: the
// dump, which installs no such handler, then fails to open. That is the
// harness's doing, so the run is made again.
DumpOutcome run_on_fifo(const dump::DumpSettings& settings, const std::string& path,
                        std::string_view bytes) {
    const std::string interrupted = std::string(": cannot open: ") + std::strerror(EINTR) + "\n";
    DumpOutcome outcome = run_fifo_once(settings, path, bytes);
    for (int retry = 0; retry < 3 && outcome.message.ends_with(interrupted); ++retry) {
        outcome = run_fifo_once(settings, path, bytes);
    }
    return outcome;
}

std::string how_it_ended(const DumpOutcome& outcome) {
    return "status " + std::to_string(outcome.status) + " \"" + outcome.message + "\"";
}

// Why OUTCOME is not how the dump may end, or "".
std::string check_ending(const DumpOutcome& outcome) {
    if (!outcome.escaped.empty()) {
        return "an exception escaped main: " + outcome.escaped;
    }
    if (outcome.status == 0) {
        return "";
    }
    if (outcome.status != 1) {
        return "ended with " + how_it_ended(outcome);
    }
    const std::string_view message = outcome.message;
    if (!outcome.on_standard_error || !message.starts_with("zuravavere-dump: ") ||
        !message.ends_with('\n') || message.find('\n') != message.size() - 1) {
        return "failed without one zuravavere-dump line on standard error: " +
               how_it_ended(outcome);
    }
    return "";
}

// The block count of the table's closing line "N blocks, ...".
std::optional<long long> table_block_count(const std::string& table) {
    const std::size_t line = table.rfind('\n', table.size() >= 2 ? table.size() - 2 : 0);
    long long blocks = 0;
    if (line == std::string::npos ||
        std::sscanf(table.c_str() + line + 1, "%lld block", &blocks) != 1) {
        return std::nullopt;
    }
    return blocks;
}

// Why what --vtk left in its folder is wrong, or "".
std::string check_vtk_folder(const DumpOutcome& vtk, const DumpOutcome& table,
                             const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        names.push_back(entry->path().filename().string());
    }
    for (const std::string& name : names) {
        if (name.starts_with('.')) {
            return "--vtk left the temporary file " + name + " (" + how_it_ended(vtk) + ")";
        }
    }
    if (vtk.status != 0) {
        return "";
    }
    const std::optional<long long> blocks = table_block_count(table.output);
    if (!blocks) {
        return "the table does not end with its block count";
    }
    long long collections = 0;
    long long pieces = 0;
    for (const std::string& name : names) {
        collections += name.ends_with(".pvd") ? 1 : 0;
        pieces += name.ends_with(".vtp") ? 1 : 0;
    }
    if (collections != 1 || pieces != *blocks ||
        names.size() != static_cast<std::size_t>(*blocks) + 1) {
        return "--vtk wrote " + std::to_string(names.size()) + " files (" +
               std::to_string(collections) + " .pvd, " + std::to_string(pieces) + " .vtp) for " +
               std::to_string(*blocks) + " blocks";
    }
    return "";
}

}  // namespace

DumpWorkspace::DumpWorkspace()
    : file_path_((folder_.path() / kFileName).string()),
      vtk_folder_((folder_.path() / "vtk").string()) {}

namespace {

// PATH becomes a FIFO in place of the regular file it was.
void make_fifo_in_place(const std::string& path) {
    if (::unlink(path.c_str()) != 0 || ::mkfifo(path.c_str(), 0600) != 0) {
        throw std::system_error(errno, std::generic_category(), "mkfifo " + path);
    }
}

}  // namespace

std::string check_dump_modes(std::string_view bytes, const DumpWorkspace& workspace) {
    // The regular file and then the FIFO have one path, so that the texts
    // that name it compare as they are.
    const std::string& file = workspace.file_path();
    ::unlink(file.c_str());
    write_file(file, bytes);
    // --vtk creates its folder: nothing of an earlier check is left in it.
    std::error_code ignored;
    fs::remove_all(workspace.vtk_folder(), ignored);

    dump::DumpSettings json = table_settings(file);
    json.json = true;
    dump::DumpSettings vtk_settings = table_settings(file);
    vtk_settings.vtk_directory = workspace.vtk_folder();
    const DumpOutcome table = run_dump_in_memory(table_settings(file));
    const DumpOutcome json_outcome = run_dump_in_memory(json);
    const DumpOutcome csv_all = run_dump_in_memory(csv_settings(file, "all"));
    const DumpOutcome vtk = run_dump_in_memory(vtk_settings);
    const std::tuple<const char*, DumpOutcome, long long> part_of_file[] = {
        {"--csv 0-1", run_dump_in_memory(csv_settings(file, "0-1")), 1},
        {"--csv 1", run_dump_in_memory(csv_settings(file, "1")), 1}};
    make_fifo_in_place(file);
    const DumpOutcome fifo_table = run_on_fifo(table_settings(file), file, bytes);
    const DumpOutcome fifo_csv_all = run_on_fifo(csv_settings(file, "all"), file, bytes);
    const std::pair<const char*, DumpOutcome> whole_file[] = {
        {"the table", table},
        {"--json", json_outcome},
        {"--csv all", csv_all},
        {"--vtk", vtk},
        {"the table from a FIFO", fifo_table},
        {"--csv all from a FIFO", fifo_csv_all}};
    for (const auto& [mode, outcome] : whole_file) {
        if (std::string wrong = check_ending(outcome); !wrong.empty()) {
            return std::string(mode) + ": " + wrong;
        }
        if (outcome.status != table.status || outcome.message != table.message) {
            return std::string(mode) + " " + how_it_ended(outcome) + ", the table " +
                   how_it_ended(table);
        }
    }
    if (fifo_table.output != table.output) {
        return "the table from a FIFO differs from the table from the file";
    }
    if (std::string wrong = check_vtk_folder(vtk, table, workspace.vtk_folder()); !wrong.empty()) {
        return wrong;
    }

    // Modes that may stop early, or refuse a block the file lacks: where the
    // file is valid, they refuse exactly when the table counts too few blocks.
    const std::optional<long long> blocks =
        table.status == 0 ? table_block_count(table.output) : std::nullopt;
    for (const auto& [mode, outcome, last] : part_of_file) {
        if (std::string wrong = check_ending(outcome); !wrong.empty()) {
            return std::string(mode) + ": " + wrong;
        }
        if (blocks && (outcome.status == 0) != (*blocks > last)) {
            return std::string(mode) + " " + how_it_ended(outcome) + " on a file of " +
                   std::to_string(*blocks) + " blocks";
        }
    }
    return "";
}

}  // namespace zuravavere::testing
