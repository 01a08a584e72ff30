// The worker threads' stack: every input kept for the conversion fuzz target
// (header and point faults, numbers of every form across chunk boundaries),
// in both header modes, and later inputs that cannot be opened or read,
// run through the parallel conversion on stacks of the size the tool gives
// its workers, painted with a pattern. Beyond what a thread takes before its
// work starts (the thread descriptor and the TLS at the top of the stack),
// the deepest byte written must leave three quarters of the rest unused,
// whatever the build's sanitizers add to it.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/tool_exit.h"
#include "front_end/driver.h"
#include "pipeline/worker_threads.h"
#include "report/memory_console.h"
#include "support/test_files.h"

namespace zuravavere {
namespace {

namespace fs = std::filesystem;

constexpr unsigned char kPaint = 0xA5;

struct PaintedStack {
    char* mapping = nullptr;  // a guard page, then the stack
    std::size_t mapped = 0;
    char* low = nullptr;
    std::size_t size = 0;
};

// The stacks of the threads started since the last look.
std::vector<PaintedStack> painted_stacks;

// The sanitizers keep their own view of stack memory: these bytes are only
// compared with the pattern, never used.
__attribute__((no_sanitize("address", "thread"))) void paint(char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(kPaint);
    }
}

__attribute__((no_sanitize("address", "thread"))) std::size_t untouched(const char* bytes,
                                                                        std::size_t size) {
    std::size_t count = 0;
    while (count < size && static_cast<unsigned char>(bytes[count]) == kPaint) {
        ++count;
    }
    return count;
}

// pthread_create on a painted stack of the size the tool asks for, above a
// page no access may reach.
int start_on_painted_stack(pthread_t* thread, const pthread_attr_t* attributes,
                           void* (*entry)(void*), void* argument) {
    std::size_t size = 0;
    ::pthread_attr_getstacksize(attributes, &size);
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    PaintedStack stack;
    stack.mapped = page + (size + page - 1) / page * page;
    void* mapping =
        ::mmap(nullptr, stack.mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        return EAGAIN;
    }
    stack.mapping = static_cast<char*>(mapping);
    ::mprotect(stack.mapping, page, PROT_NONE);
    stack.low = stack.mapping + page;
    stack.size = size;
    paint(stack.low, stack.size);
    pthread_attr_t painted;
    ::pthread_attr_init(&painted);
    ::pthread_attr_setstack(&painted, stack.low, stack.size);
    const int error = ::pthread_create(thread, &painted, entry, argument);
    ::pthread_attr_destroy(&painted);
    if (error != 0) {
        ::munmap(stack.mapping, stack.mapped);
        return error;
    }
    painted_stacks.push_back(stack);
    return 0;
}

// The deepest use of the stacks of the threads of the run that has ended,
// which are then given back.
std::size_t deepest_use_since_last() {
    std::size_t deepest = 0;
    for (const PaintedStack& stack : painted_stacks) {
        deepest = std::max(deepest, stack.size - untouched(stack.low, stack.size));
        ::munmap(stack.mapping, stack.mapped);
    }
    painted_stacks.clear();
    return deepest;
}

// Converts INPUTS on three parser threads, in debug mode or not, whether
// the run fails or not; returns the deepest stack use of its workers.
std::size_t converted(const std::vector<std::string>& inputs, const std::string& output,
                      bool debug_mode) {
    RunSettings settings;
    settings.debug_mode = debug_mode;
    settings.input_names = inputs;
    settings.step_texts.assign(inputs.size(), "1");
    settings.output_name = output;
    settings.threads = 3;
    settings.start_thread = start_on_painted_stack;
    std::remove(output.c_str());
    MemoryConsole console;
    try {
        run_conversion(settings, ConsoleSetup{console.file()});
    } catch (const ToolExit&) {
        // Failing inputs run the deepest paths: the messages and the throw.
    }
    EXPECT_EQ(painted_stacks.size(), 4u) << "the reading thread and three parsers";
    return deepest_use_since_last();
}

TEST(WorkerStack, DeepestUseLeavesThreeQuartersOfTheRoomForTheWork) {
    std::vector<fs::path> inputs;
    for (const char* folder : {ZURAVAVERE_FUZZ_CORPUS, ZURAVAVERE_FUZZ_REGRESSIONS}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            inputs.push_back(entry.path());
        }
    }
    std::sort(inputs.begin(), inputs.end());
    ASSERT_GT(inputs.size(), 40u);

    const testing::TemporaryFolder work;
    const std::string output = (work.path() / "in__bin.ztp").string();
    std::size_t deepest = 0;
    for (const fs::path& input : inputs) {
        for (const bool debug_mode : {false, true}) {
            deepest = std::max(deepest, converted({input.string()}, output, debug_mode));
        }
    }
    // Later inputs the reading thread cannot open or read: one that is
    // missing, a folder, and the output under another name, which it
    // refuses once the output exists.
    const fs::path link = work.path() / "in_2.ztp";
    fs::create_symlink(output, link);
    for (const fs::path& later : {work.path() / "missing_2.ztp", work.path(), link}) {
        deepest =
            std::max(deepest, converted({inputs.front().string(), later.string()}, output, false));
    }

    // What any thread takes of its stack before its work starts: the thread
    // descriptor, the TLS (large under ThreadSanitizer) and the start's frames.
    WorkerThreads idle(start_on_painted_stack);
    ASSERT_EQ(idle.start([](void*) -> void* { return nullptr; }, nullptr), 0);
    idle.join();
    const std::size_t fixed = deepest_use_since_last();

    std::printf(
        "worker stack of %zu bytes: %zu taken before the work starts, %zu more at "
        "the deepest\n",
        kWorkerStackBytes, fixed, deepest - fixed);
    EXPECT_GT(fixed, 0u);
    EXPECT_GT(deepest, fixed);
    EXPECT_LE(deepest - fixed, (kWorkerStackBytes - fixed) / 4);
}

}  // namespace
}  // namespace zuravavere
