/*
 * Tests a byte against the ranges of one encoding class, chosen by kind, and gives the byte back
 * as its own yes.
 */
#include "names/iskanji.h"

#include "common/tool_exit.h"

namespace zuravavere {

int iskanji(int kind, unsigned char byte) {
    const int value = byte;
    bool member = false;
    switch (kind) {
        case kKanjiEucJpByte:
            member = value >= 0xA1 && value <= 0xFE;
            break;
        case kKanjiShiftJisFirstByte:
            member = (value >= 0x81 && value <= 0x9F) || (value >= 0xE0 && value <= 0xFC);
            break;
        case kKanjiShiftJisSecondByte:
            // 0x7F lies between the two ranges and is no second byte.
            member = (value >= 0x40 && value <= 0x7E) || (value >= 0x80 && value <= 0xFC);
            break;
        default:
            format_error("iskanji:unknown Kanji code type.\n");
    }
    // No class holds byte 0, so a result of 0 can only mean no member.
    return member ? value : 0;
}

}  // namespace zuravavere
