// ShownName: passes printable ASCII and whole UTF-8 characters, escapes the rest byte by byte.
#include "report/words/shown_text.h"

#include <cstddef>

#include "report/words/byte_shown.h"

namespace brimsel::report {
namespace {

// The length of the valid UTF-8 character that begins text[at], other than a C1 control; 0 if none.
std::size_t PrintableCharacterAt(std::string_view text, std::size_t at) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned long code = 0;
    // C0 and C1 could only begin overlong forms, so two-byte leads start at C2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    // Tested before the loop reads the following bytes, so a character cut off at the end of the
    // text counts as none.
    if (text.size() - at < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) return 0;
        // For C3 A9, 3 shifted by six bits is 0xC0, and 0x29 joined to it makes 0xE9.
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // Code points from 0x80 to 0x9F are the C1 controls, which a terminal may act on.
    if (overlong || surrogate || code > 0x10FFFF || code <= 0x9F) return 0;
    return length;
}

}  // namespace

// A backslash passes unchanged, so the result is for reading and need not decode back to the name.
std::string ShownName(std::string_view name) {
    std::string shown;
    shown.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const auto byte = static_cast<unsigned char>(name[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += name[at++];
            continue;
        }
        if (const std::size_t length = byte >= 0x80 ? PrintableCharacterAt(name, at) : 0; length > 0) {
            shown.append(name, at, length);
            at += length;
            continue;
        }
        // Only one byte is escaped before the next try, so a valid character right behind a broken
        // one is still shown.
        shown += "\\x";
        AppendHexDigits(shown, byte);
        ++at;
    }
    return shown;
}

}  // namespace brimsel::report
