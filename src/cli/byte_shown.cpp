// ByteShown: printable bytes in quotes beside their hex value, others by hex value alone.
#include "cli/byte_shown.h"

namespace brimsel::cli {

std::string ByteShown(unsigned char byte) {
    constexpr char kHex[] = "0123456789ABCDEF";
    const bool printable = byte > 0x20 && byte < 0x7F && byte != '"';
    std::string shown;
    if (printable) {
        shown += '"';
        shown += static_cast<char>(byte);
        shown += "\" (";
    }
    shown += "0x";
    shown += kHex[byte >> 4];
    shown += kHex[byte & 0xF];
    if (printable) shown += ')';
    return shown;
}

}  // namespace brimsel::cli
