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
};

// From the standard streams and the locale of the environment.
ConsoleSetup detect_console_setup();

// True when the locale that sets LC_CTYPE (LC_ALL, else LC_CTYPE, else LANG;
// null or empty ones do not count) names the UTF-8 character set.
bool locale_uses_utf8(const char* lc_all, const char* lc_ctype, const char* lang);

}  // namespace zuravavere
