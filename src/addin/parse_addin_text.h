// ParseAddinText: reads an ADD-IN version text into an AddinRecord.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shared/parse_status.h"
#include "shared/version_record.h"
#include "text/fields.h"
#include "text/mask.h"
#include "text/plain_cut.h"
#include "text/split_text.h"

namespace brimsel {

using AddinRecord = VersionRecord;

// The rules, over the "&" parts, the requirement's words and the "-" pieces of the main part: the
// requirement first, then name and version.
constexpr ParseStatus AssignAddin(AddinRecord& record, const LeadingPieces<2>& parts, const LeadingPieces<2>& words,
                                  const LeadingPieces<2>& headPieces) noexcept {
    if (!AssignRequirement(parts.count >= 2, words, record.requiredName, record.requiredVersion))
        return ParseStatus::kRequirementOnlySpaces;
    if (parts.count == 0) return ParseStatus::kOnlyAmpersands;
    record.name = "";
    record.version = "";
    if (headPieces.count <= 1) {
        record.version = "0";
        return ParseStatus::kRead;
    }
    if (headPieces.piece[0].empty() || headPieces.piece[1].empty()) return ParseStatus::kEmptyPiece;
    record.name = headPieces.piece[0];
    record.version = headPieces.piece[1];
    return ParseStatus::kRead;
}

// A text of any length, cut by SplitText; kRead, or how the text is malformed (kEmptyPiece for an empty
// name or version piece).
ParseStatus ParseAddinText(AddinRecord& record, std::string_view text) noexcept;

// The marks of "&", " " and "-" in a text of at most kWindowBytes bytes.
using AddinMarks = std::array<Mask, 3>;

// As ParseAddinText; for a short text whose marks were made already (marks not null), the plain shape
// (each level cut at no delimiter, or at one with bytes on both sides) is cut straight off the marks.
[[gnu::always_inline]] inline ParseStatus ReadAddin(AddinRecord& record, std::string_view text,
                                                    const AddinMarks* marks) noexcept {
    if (marks == nullptr) return ParseAddinText(record, text);
    const std::size_t size = text.size();
    std::size_t amp = 0;
    std::size_t space = 0;
    std::size_t dash = 0;
    if (PlainRequirementCut((*marks)[0], (*marks)[1], size, amp, space) && PlainCut((*marks)[2], amp, dash)) [[likely]]
        return AssignAddin(record, PlainPieces(text, 0, amp, size),
                           amp == size ? LeadingPieces<2>{} : PlainPieces(text, amp + 1, space, size),
                           PlainPieces(text, 0, dash, amp));
    return ParseAddinText(record, text);
}

}  // namespace brimsel
