/*
 * Fills one ConsoleSetup from the locale variables and from what isatty and fstat say of
 * descriptors 1 and 2. The locale is judged once, but counts for a stream only when that stream is
 * a terminal, so the two encodings can differ.
 */
#include "run_setup/console_setup.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include <string_view>

namespace zuravavere {

namespace {

bool is_set(const char* value) {
    return value != nullptr && *value != '\0';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool locale_uses_utf8(const char* lc_all, const char* lc_ctype, const char* lang) {
    // Only the first set variable is judged: LC_ALL=C with LANG=ja_JP.UTF-8 gives false, since "C"
    // has no dot.
    const char* chosen = is_set(lc_all) ? lc_all : is_set(lc_ctype) ? lc_ctype : lang;
    if (!is_set(chosen)) {
        return false;
    }
    // language_territory.codeset@modifier; the codeset is spelt UTF-8 or utf8.
    const std::string_view locale = chosen;
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    // Without an '@' find returns npos, and the count stays so large that substr runs to the end:
    // "ja_JP.UTF-8" and "ja_JP.UTF-8@x" both give "UTF-8".
    const std::string_view codeset = locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
    std::string normalised;
    for (const char c : codeset) {
        if (c != '-') {
            normalised.push_back(lower(c));
        }
    }
    return normalised == "utf8";
}

bool same_open_file(int first, int second) {
    struct stat a;
    struct stat b;
    // A descriptor that fstat cannot read, such as a closed one, counts as a different file.
    return ::fstat(first, &a) == 0 && ::fstat(second, &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

ConsoleSetup detect_console_setup() {
    ConsoleSetup setup;
    const bool utf8_locale =
        locale_uses_utf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
    const bool output_terminal = ::isatty(STDOUT_FILENO) == 1;
    if (output_terminal && utf8_locale) {
        setup.encoding = ConsoleEncoding::utf8;
    }
    if (::isatty(STDERR_FILENO) == 1) {
        setup.progress_terminal = stderr;
        if (utf8_locale) {
            setup.error_encoding = ConsoleEncoding::utf8;
        }
    }
    setup.repeat_failures_on_error =
        !output_terminal && !same_open_file(STDOUT_FILENO, STDERR_FILENO);
    return setup;
}

}  // namespace zuravavere
