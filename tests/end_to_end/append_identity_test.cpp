// The promise of zuravavere-append: a series converted in one run, grown by
// appending, or converted in parts (each in a folder of its own) and joined,
// is the same file byte for byte, at every thread count and in either byte
// order; and parts of the two orders join into the first part's order.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "run_tool.h"

namespace zuravavere::end_to_end {
namespace {

using Names = std::vector<std::string>;

const std::string kHeader = "VIDUVOZADIV 1 0\nvariables\n2\nTime\nu\n";

// Step STEP's input: PATHS paths of a few points each, numbers that vary
// with the step, path and point; no path at all for 0.
std::string step_text(int step, int paths, int points_per_path) {
    std::string text = kHeader;
    char line[96];
    for (int path = 0; path < paths; ++path) {
        const int points = 1 + (path + step) % points_per_path;
        text += std::to_string(points) + "\n";
        for (int point = 0; point < points; ++point) {
            std::snprintf(line, sizeof line, "%d.%03d %d.5 -%d.25 %d.125 %d\n", step, point, path,
                          point, step + point, path * point);
            text += line;
        }
    }
    return text;
}

struct Series {
    std::string what;
    std::string stem;  // names STEM_NNNN.ztp, the output STEM__bin.ztp
    std::vector<std::string> texts;
};

std::vector<Series> series() {
    Series mixed{
        "six steps, the third without a path, the fifth larger than the output buffer", "run", {}};
    for (int step = 1; step <= 6; ++step) {
        mixed.texts.push_back(step == 3 ? kHeader : step_text(step, step == 5 ? 9000 : 20, 7));
    }
    Series many{"250 small files", "s", {}};
    for (int step = 1; step <= 250; ++step) {
        many.texts.push_back(step_text(step, 1 + step % 3, 3));
    }
    return {mixed, many};
}

std::string step_name(const Series& s, std::size_t index) {
    char number[8];
    std::snprintf(number, sizeof number, "%04zu", index + 1);
    return s.stem + "_" + number + ".ztp";
}

// The series' inputs in FOLDER (empty: the sandbox's own), from FIRST to
// before LAST; their names as given to the tools.
Names write_inputs(Sandbox& sandbox, const Series& s, const std::string& folder, std::size_t first,
                   std::size_t last) {
    Names names;
    for (std::size_t i = first; i < last; ++i) {
        const std::string name = (folder.empty() ? "" : folder + "/") + step_name(s, i);
        sandbox.write_file(name, s.texts[i]);
        names.push_back(name);
    }
    return names;
}

Names with(Names front, const Names& back) {
    front.insert(front.end(), back.begin(), back.end());
    return front;
}

void expect_done(const ToolResult& result, const std::string& what) {
    EXPECT_EQ(result.exit_status, 0) << what << ": " << result.standard_error;
    EXPECT_EQ(result.standard_error, "") << what;
}

TEST(AppendIdentityTest, GrownAndJoinedEqualOneRun) {
    for (const Series& s : series()) {
        const std::size_t split = s.texts.size() / 2;
        const std::string out = s.stem + "__bin.ztp";
        for (const std::string threads : {"1", "3"}) {
            for (const bool swapped : {false, true}) {
                SCOPED_TRACE(s.what + ", threads " + threads + (swapped ? ", -s" : ""));
                const Names environment = {"ZURAVAVERE_THREADS=" + threads};
                const Names order = swapped ? Names{"-s"} : Names{};
                const Names other_order = swapped ? Names{} : Names{"-s"};
                Sandbox sandbox;
                const Names all = write_inputs(sandbox, s, "", 0, s.texts.size());
                const Names head = Names(all.begin(), all.begin() + static_cast<long>(split));
                const Names tail = Names(all.begin() + static_cast<long>(split), all.end());

                // One run over the whole series.
                expect_done(sandbox.run(with(order, all), environment), "one run");
                const Bytes one_run = sandbox.read_file(out);

                // Grown: the head converted, the tail appended, twice.
                const Names grown_head = write_inputs(sandbox, s, "grown", 0, split);
                const Names grown_all = write_inputs(sandbox, s, "grown", 0, s.texts.size());
                expect_done(sandbox.run(with(order, grown_head), environment), "grown head");
                const ToolResult grown =
                    sandbox.run_append(with({"grown/" + out}, grown_all), environment);
                EXPECT_EQ(grown.exit_status, 0) << grown.standard_error;
                const ToolResult again =
                    sandbox.run_append(with({"grown/" + out}, grown_all), environment);
                EXPECT_EQ(again.exit_status, 0) << again.standard_error;
                EXPECT_TRUE(same_bytes(one_run, sandbox.read_file("grown/" + out))) << "grown";

                // Created by append from the text inputs.
                std::filesystem::create_directories(sandbox.folder() / "new");
                std::filesystem::create_directories(sandbox.folder() / "copy");
                expect_done(sandbox.run_append(with(order, with({"new/" + out}, all)), environment),
                            "created");
                EXPECT_TRUE(same_bytes(one_run, sandbox.read_file("new/" + out))) << "created";

                // Two parts, each in a folder of its own, joined.
                const Names part1 = write_inputs(sandbox, s, "part1", 0, split);
                const Names part2 = write_inputs(sandbox, s, "part2", split, s.texts.size());
                expect_done(sandbox.run(with(order, part1), environment), "part 1");
                expect_done(sandbox.run(with(order, part2), environment), "part 2");
                expect_done(sandbox.run_append({"part1/" + out, "part2/" + out}, environment),
                            "joined");
                EXPECT_TRUE(same_bytes(one_run, sandbox.read_file("part1/" + out))) << "joined";

                // The second part in the other byte order: its records are
                // reversed word by word on the way.
                const Names part3 = write_inputs(sandbox, s, "part3", 0, split);
                const Names part4 = write_inputs(sandbox, s, "part4", split, s.texts.size());
                expect_done(sandbox.run(with(order, part3), environment), "part 3");
                expect_done(sandbox.run(with(other_order, part4), environment), "part 4");
                expect_done(sandbox.run_append({"part3/" + out, "part4/" + out}, environment),
                            "joined across orders");
                EXPECT_TRUE(same_bytes(one_run, sandbox.read_file("part3/" + out)))
                    << "joined across orders";

                // A new OUT made from a binary part takes its header and order.
                expect_done(sandbox.run_append({"copy/" + out, "part1/" + out}, environment),
                            "copied");
                EXPECT_TRUE(same_bytes(one_run, sandbox.read_file("copy/" + out))) << "copied";
            }
        }
    }
}

}  // namespace
}  // namespace zuravavere::end_to_end
