// Byte classes of the two-byte Japanese encodings that may appear in file names.
#pragma once

namespace zuravavere {

// Kinds accepted by iskanji.
inline constexpr int kanji_euc_jp_byte = 1;
inline constexpr int kanji_shift_jis_first_byte = 2;
inline constexpr int kanji_shift_jis_second_byte = 3;

// The byte value (1..255) when BYTE belongs to class KIND, else 0.
// An unknown KIND is a format error.
int iskanji(int kind, unsigned char byte);

}  // namespace zuravavere
