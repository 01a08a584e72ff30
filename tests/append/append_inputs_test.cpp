// The inputs looked at before OUT is opened: text or binary by the magic,
// OUT among them left out under any name, and every refusal that must come
// before anything is written.
#include "append/append_inputs.h"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "append/append_failure.h"
#include "support/particle_file_builder.h"
#include "support/test_files.h"

namespace zuravavere::append {
namespace {

using testing::ParticleFileBuilder;
using testing::TemporaryFolder;

const std::string kText = "VIDUVOZADIV 1 0\nv\n2\ntime\nu\n1\n1 2 3\n";

std::string binary_file(format::ByteOrder order) {
    ParticleFileBuilder file(order == format::ByteOrder::plain ? testing::WordOrder::little_endian
                                                               : testing::WordOrder::big_endian);
    file.header({"time(ZTP)", "u"}).block(5, 1.0f, {{1, 2, 3, 4, 5}}).block(7, 2.0f, {});
    return file.text();
}

// Run inside the folder: the step text is looked for in the whole name, as
// the converter looks, and the folder's own name may hold digits.
class AppendInputs : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.path());
    }
    void TearDown() override { std::filesystem::current_path(previous_); }
    std::string path(const std::string& name) const { return name; }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }
    // The text of the failure that looking at NAMES ends with.
    std::string refusal(const std::string& out, const std::vector<std::string>& names,
                        bool all = false) const {
        try {
            look_at_inputs(out, names, all);
        } catch (const ToolExit& failure) {
            EXPECT_EQ(failure.status(), 1);
            return failure.text();
        }
        return "accepted";
    }

    TemporaryFolder folder_;
    std::filesystem::path previous_;
};

TEST_F(AppendInputs, KindsStepsAndOutLeftOut) {
    const std::string out = write("run__bin.ztp", binary_file(format::ByteOrder::plain));
    const std::string text = write("run_0400.ztp", kText);
    const std::string swapped = write("part__bin.ztp", binary_file(format::ByteOrder::swapped));
    const std::string linked = path("link__bin.ztp");
    std::filesystem::create_hard_link(out, linked);
    const std::string no_step = write("0100.ztp", kText);

    const LookedAtInputs looked = look_at_inputs(out, {text, out, swapped, linked, no_step}, true);
    EXPECT_EQ(looked.left_out, (std::vector<std::string>{out, linked}));
    ASSERT_EQ(looked.inputs.size(), 3u);
    EXPECT_EQ(looked.inputs[0].kind, InputKind::text);
    EXPECT_EQ(looked.inputs[0].step_text, "0400");
    EXPECT_EQ(looked.inputs[0].step_number, 400);
    EXPECT_EQ(looked.inputs[1].kind, InputKind::binary);
    EXPECT_EQ(looked.inputs[1].scan.byte_order, format::ByteOrder::swapped);
    EXPECT_EQ(looked.inputs[1].scan.block_count, 2);
    EXPECT_TRUE(looked.inputs[1].fd.valid());
    // --all takes a name without step text as step 0, as the converter stores it.
    EXPECT_EQ(looked.inputs[2].step_text, "");
    EXPECT_EQ(looked.inputs[2].step_number, 0);
}

TEST_F(AppendInputs, RefusedBeforeAnythingIsWritten) {
    const std::string out = path("run__bin.ztp");
    const std::string no_step = write("0100.ztp", kText);
    const std::string whole = binary_file(format::ByteOrder::plain);
    const std::string damaged = write("cut__bin.ztp", whole.substr(0, whole.size() - 3));
    const std::string short_header = write("head__bin.ztp", whole.substr(0, 100));
    const std::string missing = path("run_0500.ztp");
    std::filesystem::create_directory(path("run_0600.ztp"));

    EXPECT_EQ(refusal(out, {no_step}),
              "zuravavere-append: " + no_step +
                  ": no step number in the name, so its place after OUT's steps is unknown; "
                  "nothing was appended (--all appends every input as given)\n");
    EXPECT_EQ(refusal(out, {damaged}),
              "zuravavere-append: " + damaged +
                  ": no whole block from byte 292 on (1 whole block before it, 9 bytes after); "
                  "nothing of it was appended\n");
    EXPECT_EQ(refusal(out, {short_header}),
              "zuravavere-append: " + short_header +
                  ": its header is cut short or holds an impossible variable count; nothing of "
                  "it was appended\n");
    EXPECT_EQ(refusal(out, {missing}),
              "zuravavere-append: " + missing + ": No such file or directory\n");
    EXPECT_EQ(refusal(out, {path("run_0600.ztp")}),
              "zuravavere-append: " + path("run_0600.ztp") + ": Is a directory\n");
}

// A binary input whose writer holds its lock is still growing: none of it.
TEST_F(AppendInputs, BinaryInputBeingWrittenIsRefused) {
    const std::string part = write("part__bin.ztp", binary_file(format::ByteOrder::plain));
    const UniqueFd writer = open_for_reading(part);
    ASSERT_EQ(::flock(writer.get(), LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(refusal(path("run__bin.ztp"), {part}),
              "zuravavere-append: " + part + ": another run is writing this file\n");
    ::flock(writer.get(), LOCK_UN);
    EXPECT_EQ(refusal(path("run__bin.ztp"), {part}), "accepted");
}

TEST(DamagedTail, OutIsToldTheCommandThatCutsItBack) {
    BlockScan scan;
    scan.whole_header = true;
    scan.block_count = 3;
    scan.whole_end = 1000;
    scan.file_size = 1040;
    EXPECT_EQ(damaged_tail_reason("run__bin.ztp", scan, true),
              "no whole block from byte 1000 on (3 whole blocks before it, 40 bytes after); "
              "nothing was written. Cut the damaged tail off with: truncate -s 1000 run__bin.ztp");
}

}  // namespace
}  // namespace zuravavere::append
