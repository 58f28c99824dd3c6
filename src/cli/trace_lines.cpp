// TraceLines: each piece of a check's line formatted as text.
#include "cli/trace_lines.h"

#include <string_view>

namespace brimsel::cli {
namespace {

void AppendByte(std::string& out, std::string_view text, std::size_t offset) {
    constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(text[offset]);
    const bool shown = byte > 0x20 && byte < 0x7F && byte != '"';
    out += "the byte ";
    if (shown) {
        out += '"';
        out += static_cast<char>(byte);
        out += "\" (";
    }
    out += "0x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
    if (shown) out += ')';
    out += " at offset ";
    out += std::to_string(offset);
}

}  // namespace

void TraceLines::Line(const TracePiece* pieces, std::size_t count) noexcept {
    try {
        std::string line;
        for (std::size_t i = 0; i < count; ++i) {
            const TracePiece& piece = pieces[i];
            switch (piece.kind) {
                case TracePiece::Kind::kText: line += piece.text; break;
                case TracePiece::Kind::kQuoted:
                    line += '"';
                    line += piece.text;
                    line += '"';
                    break;
                case TracePiece::Kind::kNumber: line += std::to_string(piece.number); break;
                case TracePiece::Kind::kLabeled:
                    line += piece.text;
                    if (piece.number != 0) line += std::to_string(piece.number);
                    break;
                case TracePiece::Kind::kByteAt:
                    AppendByte(line, piece.text, static_cast<std::size_t>(piece.number));
                    break;
            }
        }
        lines.push_back(std::move(line));
    } catch (...) {
        incomplete = true;
    }
}

}  // namespace brimsel::cli
