// ByteShown: printable bytes in quotes beside their hex value, others by hex value alone.
#include "report/words/byte_shown.h"

namespace brimsel::report {

void AppendHexDigits(std::string& out, unsigned char byte) {
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xF];
}

std::string ByteShown(unsigned char byte) {
    const bool printable = byte > 0x20 && byte < 0x7F && byte != '"';
    std::string shown;
    if (printable) {
        shown += '"';
        shown += static_cast<char>(byte);
        shown += "\" (";
    }
    shown += "0x";
    AppendHexDigits(shown, byte);
    if (printable) shown += ')';
    return shown;
}

}  // namespace brimsel::report
