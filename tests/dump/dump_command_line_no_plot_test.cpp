// --plot in the build that draws no pictures (ZURAVAVERE_PLOT=OFF): every form
// of it is a usage mistake that names the build, and the help says so.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/tool_exit.h"
#include "dump/dump_command_line.h"
#include "dump/run_dump.h"
#include "dump_command_line_checks.h"
#include "support/particle_file_builder.h"
#include "support/test_files.h"

namespace zuravavere::dump {
namespace {

using command_line_checks::Arguments;
using command_line_checks::expect_usage_mistake;

const std::string kNoPictures =
    "--plot: this build draws no pictures (configured with ZURAVAVERE_PLOT=OFF)";

// Whatever follows --plot, and whatever came before it that the command line
// takes, the build is named first.
TEST(DumpCommandLineWithoutPictures, EveryPlotFormIsAUsageMistake) {
    const Arguments cases[] = {
        {"a.ztp", "--plot", "3", "p.png"},
        {"--plot", "all", "frames", "a.ztp"},
        {"--view", "yz", "--color", "u", "--size", "640x480", "a.ztp", "--plot", "0", "p.svg"},
        {"a.ztp", "--plot"},
        {"a.ztp", "--plot", "0"},
        {"a.ztp", "--plot", "x", "p.jpg"},
        {"a.ztp", "--plot", "0", "p.png", "--csv", "0"},
        {"--json", "a.ztp", "--plot", "all", "d"},
        {"--plot", "0", "p.png"},
        {"a.ztp", "--plot", "--help"},
        {"--range", "-1:1", "--point-size", "3", "a.ztp", "--plot", "all", "d"},
        {"a.ztp", "--plot", "0", "p.png", "--range", "1:0", "--point-size", "0"},
    };
    for (const Arguments& arguments : cases) {
        expect_usage_mistake(arguments, kNoPictures);
    }
    // A picture's setting is checked where it stands, as in the build that
    // draws: before --plot, its own mistake comes first.
    expect_usage_mistake({"a.ztp", "--range", "1:0", "--plot", "0", "p.png"},
                         "--range 1:0: LO must be below HI");
    expect_usage_mistake({"a.ztp", "--point-size", "40", "--plot", "0", "p.png"},
                         "--point-size needs a whole number of pixels from 1 to 32, not \"40\"");
}

// The help keeps --plot's lines, for the builds that draw, and says under
// them that this one does not.
TEST(DumpCommandLineWithoutPictures, HelpSaysThisBuildDrawsNoPictures) {
    const std::string help = dump_help_text();
    EXPECT_NE(help.find("  --plot all DIR\n"
                        "             draw every block as DIR/NAME_NNNN.png, all on the same "
                        "scales\n"
                        "             this build draws no pictures (configured with "
                        "ZURAVAVERE_PLOT=OFF)\n"
                        "  --color NAME\n"),
              std::string::npos)
        << help;
    EXPECT_EQ(help.rfind(kDumpUsage, 0), 0u) << "starts with the usage line";
}

// Settings that ask for a picture without the command line still draw none.
TEST(DumpCommandLineWithoutPictures, RunDumpRefusesAPictureAsTheCommandLineDoes) {
    const zuravavere::testing::TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "a.ztp";
    zuravavere::testing::ParticleFileBuilder particles;
    particles.header({"u"});
    particles.block(1, 0.0f, {{1.0f, 2.0f, 3.0f, 4.0f}});
    std::ofstream(file, std::ios::binary) << particles.text();
    DumpSettings settings;
    settings.file_name = file.string();
    settings.plot.emplace();
    settings.plot->block = 0;
    settings.plot->output = (folder.path() / "p.png").string();

    try {
        run_dump(settings, stdout, stderr);
        ADD_FAILURE() << "drew";
    } catch (const ToolExit& exit) {
        EXPECT_EQ(exit.text(), "zuravavere-dump: " + kNoPictures + "\n" + kDumpUsage);
        EXPECT_EQ(exit.stream(), ConsoleStream::standard_error);
        EXPECT_EQ(exit.status(), 2);
    }
    EXPECT_FALSE(std::filesystem::exists(settings.plot->output));
}

}  // namespace
}  // namespace zuravavere::dump
