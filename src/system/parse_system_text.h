// ParseSystemText: reads a SYSTEM version text into a SystemRecord.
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

using SystemRecord = VersionRecord;

// The rules, over the "&" parts and the tokens of the first two: the main part first, then the requirement.
constexpr ParseStatus AssignSystem(SystemRecord& record, const LeadingPieces<2>& parts,
                                   const LeadingPieces<2>& mainTokens, const LeadingPieces<2>& requiredTokens) noexcept {
    if (parts.count == 0) return ParseStatus::kOnlyAmpersands;
    if (!AssignPair(mainTokens, record.name, record.version)) return ParseStatus::kMainOnlySpaces;
    if (!AssignRequirement(parts.count >= 2, requiredTokens, record.requiredName, record.requiredVersion))
        return ParseStatus::kRequirementOnlySpaces;
    return ParseStatus::kRead;
}

// A text of any length, cut by SplitText; kRead, or how the text is malformed.
ParseStatus ParseSystemText(SystemRecord& record, std::string_view text) noexcept;

// The marks of "&" and " " in a text of at most kWindowBytes bytes.
using SystemMarks = std::array<Mask, 2>;

// As ParseSystemText; for a short text whose marks were made already (marks not null), the plain shape
// (each level cut at no delimiter, or at one with bytes on both sides) is cut straight off the marks.
[[gnu::always_inline]] inline ParseStatus ReadSystem(SystemRecord& record, std::string_view text,
                                                     const SystemMarks* marks) noexcept {
    if (marks == nullptr) return ParseSystemText(record, text);
    const std::size_t size = text.size();
    std::size_t amp = 0;
    std::size_t space = 0;
    std::size_t requiredSpace = 0;
    if (size > 0 && PlainCutToEnd((*marks)[0], 0, size, amp) && PlainCut((*marks)[1], amp, space) &&
        (amp == size || PlainCutToEnd((*marks)[1], amp + 1, size, requiredSpace))) [[likely]]
        return AssignSystem(record, PlainPieces(text, 0, amp, size), PlainPieces(text, 0, space, amp),
                            amp == size ? LeadingPieces<2>{} : PlainPieces(text, amp + 1, requiredSpace, size));
    return ParseSystemText(record, text);
}

}  // namespace brimsel
