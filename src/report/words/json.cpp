// AppendJsonString: copies runs of plain bytes whole and escapes the rest one by one.
#include "report/words/json.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace brimsel::report {
namespace {

// What each byte becomes: 0 for itself, a letter for a backslash and that letter, 'u' for \u00HH.
constexpr auto kEscapeOf = [] {
    std::array<char, 256> escape{};
    for (std::size_t byte = 0; byte < escape.size(); ++byte)
        if (byte < 0x20 || byte >= 0x7F) escape[byte] = 'u';
    escape['"'] = '"';
    escape['\\'] = '\\';
    escape['\n'] = 'n';
    escape['\t'] = 't';
    escape['\r'] = 'r';
    escape['\b'] = 'b';
    escape['\f'] = 'f';
    return escape;
}();

}  // namespace

void AppendJsonChars(std::string& out, std::string_view text) {
    constexpr char kHex[] = "0123456789abcdef";
    // Escaped in pieces on the stack, each appended at once: a message holds a few quotes among plain bytes.
    char piece[256];
    constexpr std::size_t kRoom = sizeof piece - 6;  // the longest escape
    std::size_t at = 0;
    for (const char c : text) {
        if (at > kRoom) {
            out.append(piece, at);
            at = 0;
        }
        const auto byte = static_cast<unsigned char>(c);
        const char escape = kEscapeOf[byte];
        if (escape == 0) {
            piece[at++] = c;
        } else if (escape != 'u') {
            piece[at++] = '\\';
            piece[at++] = escape;
        } else {
            const char unicode[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
            for (const char u : unicode) piece[at++] = u;
        }
    }
    out.append(piece, at);
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    AppendJsonChars(out, text);
    out += '"';
}

void AppendJsonText(std::string& out, const char* text) {
    if (text == nullptr) {
        out += "null";
        return;
    }
    AppendJsonString(out, std::string_view(text, std::strlen(text)));
}

}  // namespace brimsel::report
