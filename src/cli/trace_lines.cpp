// TraceLines: each piece of a check's line formatted as text.
#include "cli/trace_lines.h"

#include <string_view>

#include "cli/byte_shown.h"

namespace brimsel::cli {
namespace {

// Turns the pieces of one traced line into a string and adds it to lines, each piece formatted by
// its kind; a byte piece goes through AppendByte, which names the byte and its offset. A failure
// is kept in incomplete instead of being thrown.
void AppendByte(std::string& out, std::string_view text, std::size_t offset) {
    out += "the byte ";
    out += ByteShown(static_cast<unsigned char>(text[offset]));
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
                    // Number 0 leaves the label alone: "entry " with 3 gives "entry 3", with 0
                    // just "entry ".
                    if (piece.number != 0) line += std::to_string(piece.number);
                    break;
                case TracePiece::Kind::kByteAt:
                    AppendByte(line, piece.text, static_cast<std::size_t>(piece.number));
                    break;
            }
        }
        // Reached only once the loop has handled the whole array, so a throw there leaves no
        // half-built line behind.
        lines.push_back(std::move(line));
    } catch (...) {
        // An exception leaving a noexcept method would end the process.
        incomplete = true;
    }
}

}  // namespace brimsel::cli
