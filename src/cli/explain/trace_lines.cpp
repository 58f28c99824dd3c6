// TraceLines: each piece of a check's line formatted as text.
#include "cli/explain/trace_lines.h"

#include <iterator>
#include <optional>
#include <string_view>

#include "cli/io/byte_shown.h"
#include "cli/io/escapes.h"
#include "cli/words/hazard_words.h"
#include "text/split_text.h"

namespace brimsel::cli {
namespace {

void AppendByte(std::string& out, std::string_view text, std::size_t offset) {
    out += "the byte ";
    out += ByteShown(static_cast<unsigned char>(text[offset]));
    out += " at offset ";
    out += std::to_string(offset);
}

// rest is the list from the first entry behind a nameless one on, at offset `from` of the list.
void AppendNameless(std::string& out, std::string_view rest, std::int64_t from) {
    // An empty rest holds no entry, though SplitText would give it one empty piece.
    const SplitPieces entries = SplitText(rest, ",");
    const auto behind = rest.empty() ? std::size_t{0} : static_cast<std::size_t>(std::distance(entries.begin(), entries.end()));
    out += NamelessEntryWords(behind);
    if (behind == 0) return;
    out += " (from offset ";
    out += std::to_string(from);
    out += " on)";
}

}  // namespace

void TraceLines::Line(const TracePiece* pieces, std::size_t count) noexcept {
    try {
        std::string line;
        for (std::size_t i = 0; i < count; ++i) {
            const TracePiece& piece = pieces[i];
            switch (piece.kind) {
                case TracePiece::Kind::kText: line += piece.text; break;
                case TracePiece::Kind::kQuoted: line += QuotedText(piece.text); break;
                case TracePiece::Kind::kNumber: line += std::to_string(piece.number); break;
                case TracePiece::Kind::kLabeled:
                    line += piece.text;
                    if (piece.number != 0) line += std::to_string(piece.number);
                    break;
                case TracePiece::Kind::kByteAt:
                    AppendByte(line, piece.text, static_cast<std::size_t>(piece.number));
                    break;
                case TracePiece::Kind::kCappedValue: line += CappedValueWords(piece.text); break;
                case TracePiece::Kind::kNamelessDecides: AppendNameless(line, piece.text, piece.number); break;
                case TracePiece::Kind::kUnknownKind:
                    line += UnknownKindWords(piece.number != 0 ? std::nullopt : std::optional(piece.text));
                    break;
            }
        }
        lines.push_back(std::move(line));
    } catch (...) {
        incomplete = true;
    }
}

}  // namespace brimsel::cli
