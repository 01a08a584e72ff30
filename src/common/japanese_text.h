// The tool's Japanese console texts, in Shift-JIS as the tool has always
// written them, and in UTF-8 for a terminal whose locale uses it.
#pragma once

#include <string_view>

namespace zuravavere {

enum class ConsoleEncoding { shift_jis, utf8 };

enum class JapaneseText {
    bytes_read,     // after the count of bytes read from an input
    bytes_written,  // after the count of bytes in the output
    broken_kanji,   // a file name holds a broken double-byte character
};

std::string_view japanese_text(JapaneseText text, ConsoleEncoding encoding);

}  // namespace zuravavere
