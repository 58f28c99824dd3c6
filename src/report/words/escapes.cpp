// DecodeEscapes in one pass, writing behind the read position; QuotedText, its inverse.
#include "report/words/escapes.h"

#include <array>
#include <cstring>

#include "report/words/byte_shown.h"
#include "report/words/decimal.h"

namespace brimsel::report {
namespace {

// Takes hex digits of either case; -1 lies outside the values 0 to 15, so the caller can tell a
// bad digit from a zero.
int HexValue(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes that stand between the quotes as they are: printable ASCII but the quote and the backslash.
constexpr auto kShownAsIs = [] {
    // One slot for each value of a byte, false until set, so an index made from an unsigned char
    // stays in range.
    std::array<bool, 256> asIs{};
    for (int byte = 0x20; byte < 0x7F; ++byte) asIs[static_cast<std::size_t>(byte)] = byte != '"' && byte != '\\';
    return asIs;
}();

DecodedField Failure(const char* why, std::string_view escape = {}) noexcept {
    DecodedField field;
    field.why = why;
    field.escape = escape;
    return field;
}

}  // namespace

// Decodes in place: the result is never longer than the field as written, so no memory is taken.
// For a\tb, four bytes as written, the tab lands at offset 1, b at 2 and the zero byte at 3, and
// size is 3. After a failure the bytes before the faulty escape may already be changed.
DecodedField DecodeEscapes(char* field, std::size_t size) noexcept {
    DecodedField decoded;
    if (size == 2 && field[0] == '\\' && field[1] == 'N') {
        decoded.isNull = true;
        field[0] = '\0';
        return decoded;
    }
    // Bytes before the first backslash already stand where they belong, so the rewriting starts
    // there; a field without one, the empty field included, only gets its zero byte.
    char* out = static_cast<char*>(std::memchr(field, '\\', size));
    if (out == nullptr) {
        field[size] = '\0';
        decoded.size = size;
        return decoded;
    }
    const char* in = out;
    const char* const end = field + size;
    while (in < end) {
        if (*in != '\\') {
            *out++ = *in++;
            continue;
        }
        if (end - in < 2) return Failure("ends in a lone backslash");
        // The bytes from in on are not yet overwritten, so the escape can be shown as written.
        const std::string_view written(in, static_cast<std::size_t>(end - in) < 4 ? static_cast<std::size_t>(end - in) : 4);
        switch (in[1]) {
            case 't': *out++ = '\t'; in += 2; break;
            case 'n': *out++ = '\n'; in += 2; break;
            case '\\': *out++ = '\\'; in += 2; break;
            case 'x': {
                // The length is tested before in[2] and in[3] are read, and a bad first digit
                // skips the second. \x41 gives 4 and 1, so 4 * 16 + 1 = 65, an A.
                const int high = end - in < 4 ? -1 : HexValue(in[2]);
                const int low = high < 0 ? -1 : HexValue(in[3]);
                if (low < 0) return Failure("has \\x without two hex digits", written);
                if (high == 0 && low == 0)
                    return Failure("has \\x00: a text ends at its first zero byte, so no call can pass the bytes behind it");
                *out++ = static_cast<char>(high * 16 + low);
                in += 4;
                break;
            }
            case 'N': return Failure("has \\N, which stands only alone, for a null text");
            default: return Failure("has an unknown escape (only \\t \\n \\\\ \\xHH and \\N)", written.substr(0, 2));
        }
    }
    *out = '\0';
    decoded.size = static_cast<std::size_t>(out - field);
    return decoded;
}

// Steps over one written unit for each decoded byte: four bytes for \xHH, two for another escape,
// one for a plain byte. In a\x41b, decoded offset 2 gives 1 + 4 = 5, where b stands.
std::size_t WrittenOffset(std::string_view written, std::size_t decodedOffset) noexcept {
    std::size_t at = 0;
    for (std::size_t decoded = 0; decoded < decodedOffset && at < written.size(); ++decoded)
        at += written[at] != '\\' ? 1 : written.substr(at + 1, 1) == "x" ? 4 : 2;
    return at;
}

void AppendQuotedText(std::string& out, std::string_view text) {
    // 64 bytes are shown whole; 65 give the first 48 and then ... (65 bytes).
    const bool shortened = text.size() > kQuotedTextMax;
    const std::string_view shown = shortened ? text.substr(0, kQuotedTextHead) : text;
    // The quotes and the bytes between them, each at most four, gathered to take one append.
    char quoted[2 + 4 * kQuotedTextMax];
    char* end = quoted;
    *end++ = '"';
    for (const char c : shown) {
        // A plain char may be negative, which would index outside the table.
        const auto byte = static_cast<unsigned char>(c);
        if (kShownAsIs[byte]) {
            *end++ = c;
            continue;
        }
        *end++ = '\\';
        *end++ = 'x';
        *end++ = kHexDigits[byte >> 4];
        *end++ = kHexDigits[byte & 0xF];
    }
    *end++ = '"';
    out.append(quoted, static_cast<std::size_t>(end - quoted));
    if (!shortened) return;
    out += "... (";
    AppendDecimal(out, text.size());
    out += " bytes)";
}

std::string QuotedText(std::string_view text) {
    std::string quoted;
    AppendQuotedText(quoted, text);
    return quoted;
}

}  // namespace brimsel::report
