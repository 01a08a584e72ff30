// zuravavere-dump with blocks named by step number (--csv step=S,
// --csv step=A-B, --plot step=S) and the time steps of --vtk (--time).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dump_support.h"
#include "expectations.h"
#include "run_tool.h"
#include "support/particle_file_builder.h"

namespace zuravavere::end_to_end {
namespace {

using testing::ParticleFileBuilder;
using Arguments = std::vector<std::string>;

// The dump reading NAME through a pipe, as /dev/stdin, with ARGUMENTS after it.
ToolResult run_dump_on_pipe(Sandbox& sandbox, const std::string& name,
                            const std::string& arguments) {
    return sandbox.run_program(
        "/bin/sh", {"-c", "/bin/cat " + name + " | " + ZURAVAVERE_DUMP_EXECUTABLE + " /dev/stdin " +
                              arguments});
}

// Blocks of steps 10, 20, 20, 30 (two blocks hold step 20), a particle each.
std::string steps_with_a_repeat() {
    ParticleFileBuilder file;
    file.header({"u"});
    file.block(10, 0.5f, {{1.0f, 2.0f, 3.0f, 4.0f}});
    file.block(20, 1.5f, {{5.0f, 6.0f, 7.0f, 8.0f}});
    file.block(20, 2.5f, {{9.0f, 10.0f, 11.0f, 12.0f}});
    file.block(30, 3.5f, {{13.0f, 14.0f, 15.0f, 16.0f}});
    return file.text();
}

// A step names the block that holds it: the CSV is byte for byte that of the
// block's index, from a file and through a pipe alike.
TEST(DumpStepsTest, CsvOfAStepIsTheCsvOfItsBlock) {
    Sandbox sandbox;
    convert_example_series(sandbox);
    const std::pair<std::string, std::string> cases[] = {
        {"step=100", "0"},         {"step=200", "1"},       {"step=300", "2"},
        {"step=100-300", "0-2"},   {"step=200-300", "1-2"}, {"step=300-300", "2-2"},
        {"step=0200-0200", "1-1"},
    };
    for (const auto& [steps, blocks] : cases) {
        SCOPED_TRACE(steps);
        const ToolResult by_index = sandbox.run_dump({kExampleSeriesOutput, "--csv", blocks});
        ASSERT_EQ(by_index.exit_status, 0);
        ASSERT_GT(by_index.standard_output.size(), 400u);
        expect_console(sandbox.run_dump({kExampleSeriesOutput, "--csv", steps}),
                       {by_index.standard_output, "", 0});
        expect_console(sandbox.run_dump({"--csv=" + steps, kExampleSeriesOutput}),
                       {by_index.standard_output, "", 0});
        expect_console(run_dump_on_pipe(sandbox, kExampleSeriesOutput, "--csv " + steps),
                       {by_index.standard_output, "", 0});
    }
}

// A step held by no block or by several, and a range whose first step's
// block comes after its last step's, end the run with status 1 and a message
// naming the blocks. From a regular file nothing is written, the whole file
// being looked at first; through a pipe, which is read once, the rows go out
// as the blocks come and the message after them.
TEST(DumpStepsTest, AStepHeldByNoBlockOrByManyIsRefused) {
    Sandbox sandbox;
    sandbox.write_file("steps.ztp", steps_with_a_repeat());
    const auto csv_of = [&](const std::string& blocks) {
        const ToolResult result = sandbox.run_dump({"steps.ztp", "--csv", blocks});
        EXPECT_EQ(result.exit_status, 0);
        return result.standard_output;
    };
    const std::string heading = "block,step,time,particle,x,y,z,u\r\n";
    struct Case {
        std::string steps;
        std::string message;
        std::string piped;  // standard output through a pipe
    };
    const Case cases[] = {
        {"step=40", "no block holds step 40: the file holds 4 blocks, of steps 10 to 30", ""},
        {"step=-10", "no block holds step -10: the file holds 4 blocks, of steps 10 to 30", ""},
        {"step=20", "step 20 is held by blocks 1 and 2", csv_of("1")},
        {"step=10-20", "step 20 is held by blocks 1 and 2", csv_of("0-1")},
        {"step=20-30", "step 20 is held by blocks 1 and 2", csv_of("1-3")},
        {"step=10-40", "no block holds step 40: the file holds 4 blocks, of steps 10 to 30",
         csv_of("0-3")},
        // The last step's block comes first: the rows stop there.
        {"step=30-10", "step=30-10 runs backwards: step 30 is block 3, step 10 is block 0",
         heading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        expect_console(sandbox.run_dump({"steps.ztp", "--csv", c.steps}),
                       {"", "zuravavere-dump: steps.ztp: " + c.message + "\n", 1});
        expect_console(run_dump_on_pipe(sandbox, "steps.ztp", "--csv " + c.steps),
                       {c.piped, "zuravavere-dump: /dev/stdin: " + c.message + "\n", 1});
    }
}

// Whether a step is held once is known only at the file's end: damage after
// its block is reported, where --csv N of that block would not read so far.
TEST(DumpStepsTest, DamageAnywhereInTheFileStopsAStep) {
    Sandbox sandbox;
    const std::string whole = steps_with_a_repeat();
    sandbox.write_file("cut.ztp", whole.substr(0, whole.size() - 3));
    const ToolResult all = sandbox.run_dump({"cut.ztp", "--csv", "all"});
    ASSERT_EQ(all.exit_status, 1);
    const std::string fault = all.standard_error.substr(all.standard_error.find(": ") + 2);
    ASSERT_NE(fault.find("block 3 announces 1 particles"), std::string::npos) << fault;
    const ToolResult block_zero = sandbox.run_dump({"cut.ztp", "--csv", "0"});
    ASSERT_EQ(block_zero.exit_status, 0);

    expect_console(sandbox.run_dump({"cut.ztp", "--csv", "step=10"}),
                   {"", "zuravavere-dump: " + fault, 1});
    expect_console(run_dump_on_pipe(sandbox, "cut.ztp", "--csv step=10"),
                   {block_zero.standard_output,
                    "zuravavere-dump: /dev/stdin: " + fault.substr(fault.find(": ") + 2), 1});
}

// --plot step=S draws what --plot of S's block draws; a step no block holds
// writes no picture, and a pipe, which --plot cannot read twice, is refused.
TEST(DumpStepsTest, PlotOfAStepIsThePictureOfItsBlock) {
    Sandbox sandbox;
    if (sandbox.run_dump({"--help"}).standard_output.find("this build draws no pictures") !=
        std::string::npos) {
        expect_console(sandbox.run_dump({"a.ztp", "--plot", "step=1", "p.png"}),
                       {"",
                        "zuravavere-dump: --plot: this build draws no pictures (configured with "
                        "ZURAVAVERE_PLOT=OFF)\n"
                        "usage: zuravavere-dump FILE [--csv N|A-B|all | --vtk DIR | --json | "
                        "--plot N OUT|all DIR]\n",
                        2});
        return;
    }
    convert_example_series(sandbox);
    for (const Arguments& arguments :
         {Arguments{"--plot", "2", "block.svg"}, Arguments{"--plot", "step=300", "step.svg"}}) {
        Arguments run = {kExampleSeriesOutput, "--size", "400x400", "--color", "time"};
        run.insert(run.end(), arguments.begin(), arguments.end());
        expect_console(sandbox.run_dump(run), {"", "", 0});
    }
    EXPECT_TRUE(same_bytes(sandbox.read_file("block.svg"), sandbox.read_file("step.svg")));

    sandbox.write_file("steps.ztp", steps_with_a_repeat());
    expect_console(sandbox.run_dump({"steps.ztp", "--plot", "step=20", "p.png"}),
                   {"", "zuravavere-dump: steps.ztp: step 20 is held by blocks 1 and 2\n", 1});
    EXPECT_FALSE(sandbox.exists("p.png"));
    expect_console(run_dump_on_pipe(sandbox, "steps.ztp", "--plot step=10 p.png"),
                   {"",
                    "zuravavere-dump: /dev/stdin: --plot reads the file twice and cannot go back "
                    "in it: Illegal seek\n",
                    1});
    EXPECT_FALSE(sandbox.exists("p.png"));
}

// The collection's time steps as --time asks, the note on standard error
// saying which; --time is taken with --vtk only.
TEST(DumpStepsTest, VtkTimeStepsAreAsAsked) {
    Sandbox sandbox;
    convert_example_series(sandbox);
    struct Case {
        Arguments options;
        std::string note;
        std::string second_entry;
    };
    const Case cases[] = {
        {{}, "time steps are the blocks' TIME", "timestep=\"2.1583333\""},
        {{"--time", "step"}, "time steps are the step numbers (--time step)", "timestep=\"200\""},
        {{"--time=index"}, "time steps are the block indices (--time index)", "timestep=\"1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        Arguments arguments = {kExampleSeriesOutput, "--vtk", "out"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        expect_console(sandbox.run_dump(arguments),
                       {"", "zuravavere-dump: out/run_.pvd: " + c.note + "\n", 0});
        const std::string collection = as_text(sandbox.read_file("out/run_.pvd"));
        EXPECT_NE(collection.find("<DataSet " + c.second_entry +
                                  " group=\"\" part=\"0\" file=\"run__0001.vtp\"/>"),
                  std::string::npos)
            << collection;
    }

    ParticleFileBuilder repeated;
    repeated.header({"u"});
    repeated.block(5, 1.0f, {});
    repeated.block(5, 1.0f, {});
    sandbox.write_file("same__bin.ztp", repeated.text());
    expect_console(sandbox.run_dump({"same__bin.ztp", "--vtk", "same", "--time", "step"}),
                   {"",
                    "zuravavere-dump: same/same_.pvd: time steps are the block indices, not the "
                    "step numbers (--time step): block 1's step (5) is not greater than block "
                    "0's step (5)\n",
                    0});

    expect_console(sandbox.run_dump({kExampleSeriesOutput, "--csv", "0", "--time", "step"}),
                   {"",
                    "zuravavere-dump: --time goes with --vtk\n"
                    "usage: zuravavere-dump FILE [--csv N|A-B|all | --vtk DIR | --json | "
                    "--plot N OUT|all DIR]\n",
                    2});
}

}  // namespace
}  // namespace zuravavere::end_to_end
