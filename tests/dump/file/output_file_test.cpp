#include "dump/file/output_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace zuravavere::dump {
namespace {

using testing::TemporaryFolder;

std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What a stop signal's clean-up removes: the temporary file of every output
// being written, however many there are and whichever was made first; never
// a finished one. Files finished or given up are no longer on its list, in
// whatever order they end.
TEST(OutputFile, StopCleanUpRemovesEveryUnfinishedFileAndNoFinishedOne) {
    TemporaryFolder folder;
    const std::string pid = std::to_string(::getpid());
    const auto path = [&](const char* name) { return (folder.path() / name).string(); };
    {
        auto given_up = std::make_unique<OutputFile>(path("given_up.vtp"));
        OutputFile first(path("a.vtp"));
        OutputFile finished(path("b.vtp"));
        auto second = std::make_unique<OutputFile>(path("c.pvd"));
        OutputFile third(path("d.vtp"));
        first.write_at(0, "first");
        finished.write_at(0, "whole");
        finished.commit();
        given_up.reset();
        second->write_at(0, "second");
        ASSERT_EQ(names_in(folder.path()),
                  (std::vector<std::string>{".a.vtp.tmp-" + pid, ".c.pvd.tmp-" + pid,
                                            ".d.vtp.tmp-" + pid, "b.vtp"}));

        OutputFile::remove_unfinished();
        EXPECT_EQ(names_in(folder.path()), (std::vector<std::string>{"b.vtp"}));

        // Taken off the list once destroyed: a later clean-up does not touch
        // a file of its name.
        second.reset();
        std::FILE* same_name = std::fopen(path((".c.pvd.tmp-" + pid).c_str()).c_str(), "w");
        ASSERT_NE(same_name, nullptr);
        std::fclose(same_name);
        OutputFile::remove_unfinished();
        EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / (".c.pvd.tmp-" + pid)));
    }
    EXPECT_EQ(names_in(folder.path()), (std::vector<std::string>{".c.pvd.tmp-" + pid, "b.vtp"}));
}

}  // namespace
}  // namespace zuravavere::dump
