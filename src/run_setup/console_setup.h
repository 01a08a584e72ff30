// What the console of this run calls for: where the report goes, the
// encoding of its Japanese lines, and whether a progress line can be seen.
#pragma once

#include <cstdio>

#include "common/japanese_text.h"

namespace zuravavere {

struct ConsoleSetup {
    std::FILE* console = stdout;
    // UTF-8 only on a terminal whose locale uses it: files and pipes keep the
    // Shift-JIS bytes that scripts and earlier runs rely on.
    ConsoleEncoding encoding = ConsoleEncoding::shift_jis;
    std::FILE* progress_terminal = nullptr;  // standard error, when it is a terminal
    // The same rule for standard error's own terminal.
    ConsoleEncoding error_encoding = ConsoleEncoding::shift_jis;
    // Standard output is neither a terminal nor the file standard error
    // writes to: a message that ends the run on standard output may go
    // unseen there (a log file, a pipe), so it is repeated on standard error.
    bool repeat_failures_on_error = false;
};

// From the standard streams and the locale of the environment.
ConsoleSetup detect_console_setup();

// True when the locale that sets LC_CTYPE (LC_ALL, else LC_CTYPE, else LANG;
// null or empty ones do not count) names the UTF-8 character set.
bool locale_uses_utf8(const char* lc_all, const char* lc_ctype, const char* lang);

// Whether the two open descriptors lead to one file (the same device and
// inode), as after 2>&1.
bool same_open_file(int first, int second);

}  // namespace zuravavere
