// The conversion on parser threads against the one-thread conversion: on
// generated inputs laid out in every way the reader takes, and with a fault
// planted at a random place, both must show the same console (both streams
// merged, so their order counts), end with the same status and leave the same
// output bytes. The test build cuts inputs into chunks of a few lines, so the
// threaded runs cross chunk boundaries everywhere.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

// Ways of writing the same paths that the reader must take alike.
enum class Layout { plain, blank_lines, crlf, long_lines, end_marker, last_count };
// Faults the reader must report alike.
enum class Fault { none, short_line, word, missing_point };

const char* name_of(Layout layout) {
    constexpr const char* kNames[] = {"plain",      "blank lines", "CR LF",
                                      "long lines", "0x1A",        "a last count alone"};
    return kNames[static_cast<int>(layout)];
}
const char* name_of(Fault fault) {
    constexpr const char* kNames[] = {"no fault", "short line", "word", "missing point"};
    return kNames[static_cast<int>(fault)];
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, stop - start));
        start = stop;
    }
    return lines;
}

std::string join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
    }
    return text;
}

// Point lines are the only lines of four or more numbers.
bool is_point_line(const std::string& line) {
    int fields = 0;
    bool in_field = false;
    for (char c : line) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        fields += !blank && !in_field ? 1 : 0;
        in_field = !blank;
    }
    return fields >= 4;
}

std::size_t random_point_line(const std::vector<std::string>& lines, std::mt19937_64& random) {
    for (;;) {
        const std::size_t i = random() % lines.size();
        if (is_point_line(lines[i])) {
            return i;
        }
    }
}

void plant(Fault fault, std::vector<std::string>& lines, std::mt19937_64& random) {
    const std::size_t i = random_point_line(lines, random);
    std::string& line = lines[i];
    switch (fault) {
        case Fault::none:
            break;
        case Fault::short_line:
            line = line.substr(0, line.find_last_of(' ')) + "\n";
            break;
        case Fault::word: {
            std::size_t at = 0;
            for (std::uint64_t skip = random() % 4; skip > 0; --skip) {
                at = line.find(' ', at) + 1;
            }
            line.insert(at, "x");
            break;
        }
        case Fault::missing_point:
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            break;
    }
}

std::string lay_out(Layout layout, std::vector<std::string> lines, std::mt19937_64& random) {
    switch (layout) {
        case Layout::plain:
            break;
        case Layout::blank_lines:
            for (std::size_t i = lines.size(); i-- > 8;) {
                if (random() % 6 == 0) {
                    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i),
                                 random() % 2 == 0 ? "\n" : " \t \n");
                }
            }
            break;
        case Layout::crlf:
            for (std::string& line : lines) {
                if (!line.empty() && line.back() == '\n') {
                    line.insert(line.size() - 1, "\r");
                }
            }
            break;
        case Layout::long_lines:
            // Lines longer than a chunk: blanks between two numbers, and a
            // number of many digits.
            for (int n = 0; n < 6; ++n) {
                std::string& line = lines[random_point_line(lines, random)];
                const std::size_t space = line.find(' ');
                line.insert(space,
                            n % 2 == 0 ? std::string(700, ' ') : " \t" + std::string(300, ' '));
                line.insert(line[0] == '-' ? 1 : 0, std::string(400, '0'));
            }
            break;
        case Layout::last_count:
            // A count with nothing after it but blanks, in version 2 without its tag.
            lines.push_back("7\n");
            lines.push_back(" \t\n");
            break;
        case Layout::end_marker: {
            // Before a count in the second half, so that the paths before it are whole.
            std::size_t cut = lines.size() / 2 + random() % (lines.size() / 2);
            while (cut < lines.size() && is_point_line(lines[cut])) {
                ++cut;
            }
            lines.resize(cut);
            lines.push_back(
                "\x1A"
                "what follows is not read\n1 2\n");
            break;
        }
    }
    return join(lines);
}

struct Case {
    int version;
    int variables;
    Layout layout;
    Fault fault;
    std::vector<std::string> options;
};

struct RunResult {
    ToolResult result;
    bool has_output;
    Bytes output;
};

RunResult run_with_threads(Sandbox& sandbox, const std::vector<std::string>& arguments,
                           const std::string& threads) {
    std::remove((sandbox.folder() / "run__bin.ztp").c_str());
    RunResult run;
    run.result = sandbox.run(arguments, {"ZURAVAVERE_THREADS=" + threads}, Streams::merged);
    run.has_output = sandbox.exists("run__bin.ztp");
    if (run.has_output) {
        run.output = sandbox.read_file("run__bin.ztp");
    }
    return run;
}

void expect_same_runs(const RunResult& one, const RunResult& many) {
    EXPECT_EQ(many.result.standard_output, one.result.standard_output);
    EXPECT_EQ(many.result.exit_status, one.result.exit_status);
    EXPECT_EQ(many.has_output, one.has_output);
    EXPECT_TRUE(same_bytes(one.output, many.output));
}

std::string generated(Sandbox& sandbox, int version, int variables, int points,
                      std::uint64_t seed) {
    const ToolResult generator = sandbox.run_program(
        ZURAVAVERE_GENERATOR, {std::to_string(points), std::to_string(variables), "gen.ztp",
                               std::to_string(version), std::to_string(seed)});
    EXPECT_EQ(generator.exit_status, 0) << generator.standard_error;
    const Bytes bytes = sandbox.read_file("gen.ztp");
    std::remove((sandbox.folder() / "gen.ztp").c_str());
    return std::string(bytes.begin(), bytes.end());
}

// Three inputs, the middle one laid out and faulted as the case says; the
// others plain, so that a fault in the middle must stop the run before the
// third and keep the first.
TEST(ThreadDifferentialTest, SameRunAsOneThread) {
    const std::vector<std::string> option_sets[] = {{}, {"-v"}, {"-s", "-f", "2"}};
    std::vector<Case> cases;
    int index = 0;
    for (Layout layout : {Layout::plain, Layout::blank_lines, Layout::crlf, Layout::long_lines,
                          Layout::end_marker, Layout::last_count}) {
        for (Fault fault : {Fault::none, Fault::short_line, Fault::word, Fault::missing_point}) {
            cases.push_back({1 + index % 2, (index % 3 == 0) ? 1 : (index % 3 == 1 ? 3 : 8), layout,
                             fault, option_sets[index % 3]});
            ++index;
        }
    }
    std::uint64_t seed = 20261215;
    for (const Case& c : cases) {
        ++seed;
        SCOPED_TRACE(std::string(name_of(c.layout)) + ", " + name_of(c.fault) + ", version " +
                     std::to_string(c.version) + ", " + std::to_string(c.variables) +
                     " variables, seed " + std::to_string(seed));
        std::mt19937_64 random(seed);
        Sandbox sandbox;
        const int points = 300 + static_cast<int>(random() % 400);
        sandbox.write_file("run_0100.ztp", generated(sandbox, c.version, c.variables, 200, seed));
        std::vector<std::string> lines =
            split_lines(generated(sandbox, c.version, c.variables, points, seed + 1));
        plant(c.fault, lines, random);
        sandbox.write_file("run_0200.ztp", lay_out(c.layout, lines, random));
        sandbox.write_file("run_0300.ztp", generated(sandbox, c.version, c.variables, 100, seed));

        std::vector<std::string> arguments = c.options;
        for (const char* input : {"run_0100.ztp", "run_0200.ztp", "run_0300.ztp"}) {
            arguments.push_back(input);
        }
        const RunResult one = run_with_threads(sandbox, arguments, "1");
        const RunResult many = run_with_threads(sandbox, arguments, "4");
        expect_same_runs(one, many);
        // The case is worth its time only when the fault shows (a fault
        // after a 0x1A may not).
        if (c.fault == Fault::none || c.layout != Layout::end_marker) {
            EXPECT_EQ(one.result.exit_status, c.fault == Fault::none ? 0 : 1)
                << one.result.standard_output;
        }
    }
}

// A thread count that is not a whole number from 1 to 256 is ignored, and
// says nothing about it.
TEST(ThreadDifferentialTest, IgnoredThreadCountsChangeNothing) {
    Sandbox sandbox;
    sandbox.write_file("run_0100.ztp", generated(sandbox, 2, 3, 400, 11));
    const RunResult one = run_with_threads(sandbox, {"-v", "run_0100.ztp"}, "1");
    EXPECT_EQ(one.result.exit_status, 0);
    for (const char* ignored : {"", "0", "257", "two", "-3", "1.5"}) {
        SCOPED_TRACE(ignored);
        expect_same_runs(one, run_with_threads(sandbox, {"-v", "run_0100.ztp"}, ignored));
    }
}

// A named pipe among regular files: read when its turn comes, in pieces.
TEST(ThreadDifferentialTest, NamedPipeInput) {
    std::signal(SIGPIPE, SIG_IGN);
    for (const Fault fault : {Fault::none, Fault::word}) {
        SCOPED_TRACE(name_of(fault));
        Sandbox sandbox;
        std::mt19937_64 random(7 + static_cast<int>(fault));
        sandbox.write_file("run_0100.ztp", generated(sandbox, 2, 3, 300, 7));
        std::vector<std::string> lines = split_lines(generated(sandbox, 2, 3, 900, 8));
        plant(fault, lines, random);
        const std::string piped = join(lines);
        const std::string fifo = (sandbox.folder() / "run_0200.ztp").string();
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        sandbox.write_file("run_0300.ztp", generated(sandbox, 2, 3, 100, 9));
        const std::vector<std::string> arguments = {"run_0100.ztp", "run_0200.ztp", "run_0300.ztp"};

        RunResult runs[2];
        const char* thread_counts[] = {"1", "4"};
        for (int r = 0; r < 2; ++r) {
            std::thread writer([&] {
                const int fd = ::open(fifo.c_str(), O_WRONLY);
                for (std::size_t i = 0; fd >= 0 && i < piped.size(); i += 4000) {
                    if (::write(fd, piped.data() + i,
                                std::min<std::size_t>(4000, piped.size() - i)) < 0) {
                        break;
                    }
                }
                ::close(fd);
            });
            runs[r] = run_with_threads(sandbox, arguments, thread_counts[r]);
            writer.join();
        }
        expect_same_runs(runs[0], runs[1]);
        EXPECT_EQ(runs[0].result.exit_status, fault == Fault::none ? 0 : 1);
    }
}

// A fault in a pipe whose writer keeps it open: the run ends at the fault, as
// on one thread, without waiting for the rest of the pipe.
TEST(ThreadDifferentialTest, FaultInAPipeThatStaysOpen) {
    std::signal(SIGPIPE, SIG_IGN);
    Sandbox sandbox;
    // Long lines, so that the chunks in flight hold all of it: the chunk
    // reader has read it all and waits on the pipe for more when the writer
    // comes to the fault. The one-thread reader needs 4 KiB of look-ahead at
    // the fault, and has it.
    std::string piped =
        "VIDUVOZADIV 2 0\nParticle tags\n1\nInjector: inlet\nVariables\n3\nTime\nU\nV\n10 1\n";
    for (int i = 0; i < 10; ++i) {
        piped += (i == 3 ? "1 2 x" : "1 2 3 4 5 6") + std::string(800, ' ') + "\n";
    }
    const std::string fifo = (sandbox.folder() / "run_0100.ztp").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    RunResult runs[2];
    const char* thread_counts[] = {"1", "4"};
    for (int r = 0; r < 2; ++r) {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::thread writer([&] {
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            (void)!::write(fd, piped.data(), piped.size());
            std::unique_lock lock(mutex);
            finished.wait_for(lock, std::chrono::seconds(20), [&] { return done; });
            ::close(fd);
        });
        const auto start = std::chrono::steady_clock::now();
        runs[r] = run_with_threads(sandbox, {"run_0100.ztp"}, thread_counts[r]);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        finished.notify_one();
        writer.join();
    }
    expect_same_runs(runs[0], runs[1]);
    EXPECT_EQ(runs[0].result.exit_status, 1);
}

}  // namespace
}  // namespace zuravavere::end_to_end
