// Standard output or standard error redirected into the output file
// (`> run__bin.ztp`, `>>`, `2>`): the report lines or the warnings would
// land among the binary bytes, or the output over the report.
#pragma once

#include <string>

namespace zuravavere {

// Refuses, with status -1, when descriptor 1 or 2 is the file OUTPUT_NAME
// names (by device and inode: any spelling, any link), before anything is
// written to either: "zuravavere: NAME: standard output is the output
// file" (or "standard error is ...") on the other stream, nothing when both
// are. A character device (/dev/null) is no file to spoil, and a missing
// output no stream's.
void check_console_is_not_output(const std::string& output_name);

}  // namespace zuravavere
