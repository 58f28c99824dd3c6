// ParseSystemText: reads a SYSTEM version text into a SystemRecord.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shared/parse_status.h"
#include "system/system_record.h"
#include "text/plain_cut.h"
#include "text/read_tokens.h"
#include "text/requirement.h"
#include "text/split_text.h"

namespace brimsel {

// kRead, or how the text is malformed.
ParseStatus ParseSystemText(SystemRecord& record, std::string_view text);

// The marks of "&" and " " in a text of at most kMarkedTextMax bytes.
using SystemMarks = std::array<std::uint64_t, 2>;

// The full rules over the marks of a short text.
ParseStatus ReadSystemByRules(SystemRecord& record, std::string_view text, const SystemMarks& marks);

// As ParseSystemText, for a short text whose marks were made already. Inlined into the check: the
// common shape is read straight off the marks, every other one by the full rules.
[[gnu::always_inline]] inline ParseStatus ReadSystemMarked(SystemRecord& record, std::string_view text,
                                                   const SystemMarks& marks) {
    const std::size_t size = text.size();
    std::size_t amp = 0;
    std::size_t space = 0;
    std::size_t requiredSpace = 0;
    if (size > 0 && PlainCutToEnd(marks[0], 0, size, amp) && PlainCut(marks[1], amp, space) &&
        (amp == size || PlainCutToEnd(marks[1], amp + 1, size, requiredSpace))) [[likely]] {
        ReadPlainTokens(text, 0, space, amp, record.name, record.version);
        ReadPlainRequirement(text, amp, requiredSpace, record.requiredName, record.requiredVersion);
        return ParseStatus::kRead;
    }
    return ReadSystemByRules(record, text, marks);
}

// The rules: name and version, then the requirement, each cut at spaces; cut gives the first two
// pieces of a piece of the text at a delimiter, as SplitText does (SplitCut is the reference).
template <class Cut>
ParseStatus ReadSystemText(SystemRecord& record, std::string_view text, const Cut& cut) noexcept {
    const auto parts = cut(text, '&');
    if (parts.count == 0) return ParseStatus::kOnlyAmpersands;
    if (!ReadTokens(parts.piece[0], record.name, record.version, cut)) return ParseStatus::kMainOnlySpaces;
    if (parts.count == 1) {
        record.requiredName = "";
        record.requiredVersion = "0";
    } else if (!ReadTokens(parts.piece[1], record.requiredName, record.requiredVersion, cut)) {
        return ParseStatus::kRequirementOnlySpaces;
    }
    return ParseStatus::kRead;
}

}  // namespace brimsel
