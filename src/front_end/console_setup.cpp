/*
 * Picks the report's encoding and the progress stream by two independent terminal checks,
 * consulting the locale variables only when standard output is a terminal.
 */
#include "front_end/console_setup.h"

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
    // The first non-empty variable decides alone: LC_ALL=C gives false even when LANG names UTF-8.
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
    // Without an '@' the count is huge and substr stops at the end. In "ja_JP.UTF-8@x" the dot is
    // at 5 and '@' at 11, leaving five bytes, "UTF-8".
    const std::string_view codeset = locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
    std::string normalised;
    for (const char c : codeset) {
        if (c != '-') {
            normalised.push_back(lower(c));
        }
    }
    return normalised == "utf8";
}

ConsoleSetup detect_console_setup() {
    ConsoleSetup setup;
    if (::isatty(STDOUT_FILENO) == 1 &&
        locale_uses_utf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"))) {
        setup.encoding = ConsoleEncoding::utf8;
    }
    // Independent of standard output, so a redirected report still allows a progress line.
    if (::isatty(STDERR_FILENO) == 1) {
        setup.progress_terminal = stderr;
    }
    return setup;
}

}  // namespace zuravavere
