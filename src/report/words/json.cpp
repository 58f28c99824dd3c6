// AppendJsonString: copies runs of plain bytes whole and escapes the rest one by one.
#include "report/words/json.h"

#include <cstddef>
#include <cstring>

namespace brimsel::report {
namespace {

bool IsPlain(unsigned char byte) noexcept { return byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\'; }

void AppendEscape(std::string& out, unsigned char byte) {
    constexpr char kHex[] = "0123456789abcdef";
    switch (byte) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\n': out += "\\n"; return;
        case '\t': out += "\\t"; return;
        case '\r': out += "\\r"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        default: break;
    }
    const char unicode[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
    out.append(unicode, sizeof unicode);
}

}  // namespace

void AppendJsonChars(std::string& out, std::string_view text) {
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (IsPlain(byte)) continue;
        out.append(text.data() + runStart, i - runStart);
        AppendEscape(out, byte);
        runStart = i + 1;
    }
    out.append(text.data() + runStart, text.size() - runStart);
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
