// Byte classes of the two-byte Japanese encodings that may appear in file names.
#pragma once

namespace zuravavere {

// Kinds accepted by iskanji.
inline constexpr int kKanjiEucJpByte = 1;
inline constexpr int kKanjiShiftJisFirstByte = 2;
inline constexpr int kKanjiShiftJisSecondByte = 3;

// The byte value (1..255) when BYTE belongs to class KIND, else 0.
// An unknown KIND is a format error.
int iskanji(int kind, unsigned char byte);

}  // namespace zuravavere
