// What the tests of the dump's command line share, in the build that draws
// pictures and in the one that does not: a parse of an argument list, and
// the check of a usage mistake.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/tool_exit.h"
#include "dump/dump_command_line.h"
#include "support/argument_vector.h"

namespace zuravavere::dump::command_line_checks {

using Arguments = std::vector<std::string>;

inline DumpSettings parse(const Arguments& arguments) {
    zuravavere::testing::ArgumentVector argv("zuravavere-dump", arguments);
    return parse_dump_command_line(argv.count(), argv.data());
}

// ARGUMENTS end the run with "zuravavere-dump: REASON" and the usage line on
// standard error, status 2.
inline void expect_usage_mistake(const Arguments& arguments, const std::string& reason) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    try {
        parse(arguments);
        ADD_FAILURE() << "accepted";
    } catch (const ToolExit& exit) {
        EXPECT_EQ(exit.text(), "zuravavere-dump: " + reason + "\n" + kDumpUsage);
        EXPECT_EQ(exit.stream(), ConsoleStream::standard_error);
        EXPECT_EQ(exit.status(), 2);
    }
}

}  // namespace zuravavere::dump::command_line_checks
