// Standard output or standard error redirected into the output file, by any
// spelling: refused before a byte reaches either stream or the file, so an
// earlier output appended to (>>) stays as it was; the message goes to the
// stream that is not the file, and nowhere when both are.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "expectations.h"
#include "expected_output.h"
#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

const std::string kIntoOutput = "zuravavere: c__bin.ztp: standard output is the output file\n";
const std::string kIntoError = "zuravavere: c__bin.ztp: standard error is the output file\n";

struct RedirectionCase {
    const char* what;
    // The shell's redirections after `zuravavere ARGUMENTS`.
    std::string redirections;
    std::string arguments = "c_1.ztp";
    bool earlier_output = false;  // c__bin.ztp holds an earlier run's blocks
    std::string standard_output;
    std::string standard_error;
};

TEST(ConsoleIntoOutputTest, RefusedBeforeAnythingIsWritten) {
    const RedirectionCase cases[] = {
        {"standard output", "> c__bin.ztp", "c_1.ztp", false, "", kIntoOutput},
        {"standard output appended", ">> c__bin.ztp", "c_1.ztp", true, "", kIntoOutput},
        {"standard error", "2> c__bin.ztp", "c_1.ztp", false, kIntoError, ""},
        // The warning about -f would come before the run's first line.
        {"standard error appended, with a warning due", "2>> c__bin.ztp", "-f 1,5 c_1.ztp", true,
         kIntoError, ""},
        {"both", "> c__bin.ztp 2>&1", "c_1.ztp", false, "", ""},
        {"both appended, by another spelling", ">> ./c__bin.ztp 2>&1", "c_1.ztp", true, "", ""},
        {"standard output through a hard link", ">> l.log", "c_1.ztp", true, "", kIntoOutput},
    };
    for (const RedirectionCase& c : cases) {
        for (const std::string threads : {"1", "3"}) {
            SCOPED_TRACE(std::string(c.what) + ", threads " + threads);
            Sandbox sandbox;
            sandbox.write_file("c_1.ztp", kSmallInput);
            const Bytes earlier = small_output({7});
            if (c.earlier_output) {
                sandbox.write_file("c__bin.ztp", std::string(earlier.begin(), earlier.end()));
                std::filesystem::create_hard_link(sandbox.folder() / "c__bin.ztp",
                                                  sandbox.folder() / "l.log");
            }

            const ToolResult result = sandbox.run_program(
                "/bin/sh",
                {"-c", "exec \"$0\" " + c.arguments + " " + c.redirections, ZURAVAVERE_EXECUTABLE},
                {"ZURAVAVERE_THREADS=" + threads});

            expect_console(result, {c.standard_output, c.standard_error, 255});
            EXPECT_TRUE(
                same_bytes(c.earlier_output ? earlier : Bytes{}, sandbox.read_file("c__bin.ztp")));
            EXPECT_TRUE(same_bytes(to_bytes(kSmallInput), sandbox.read_file("c_1.ztp")));
        }
    }
}

// A character device is no file to spoil: an output linked to /dev/null
// converts as before with the console there too.
TEST(ConsoleIntoOutputTest, CharacterDeviceStaysAccepted) {
    Sandbox sandbox;
    sandbox.write_file("c_1.ztp", kSmallInput);
    std::filesystem::create_symlink("/dev/null", sandbox.folder() / "c__bin.ztp");

    const ToolResult result = sandbox.run_program(
        "/bin/sh", {"-c", "exec \"$0\" c_1.ztp > /dev/null 2>&1", ZURAVAVERE_EXECUTABLE});

    expect_console(result, {"", "", 0});
    EXPECT_TRUE(std::filesystem::is_symlink(sandbox.folder() / "c__bin.ztp"));
}

}  // namespace
}  // namespace zuravavere::end_to_end
