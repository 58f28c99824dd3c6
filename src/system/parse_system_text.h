// ParseSystemText: reads a SYSTEM version text into a SystemRecord.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "system/system_record.h"
#include "text/read_tokens.h"
#include "text/split_text.h"

namespace brimsel {

// Returns 0; a malformed text raises std::out_of_range.
int ParseSystemText(SystemRecord& record, std::string_view text);

// The marks of "&" and " " in a text of at most kMarkedTextMax bytes.
using SystemMarks = std::array<std::uint64_t, 2>;

// As ParseSystemText, for a short text whose marks were made already.
int ReadSystemMarked(SystemRecord& record, std::string_view text, const SystemMarks& marks);

// The rules: name and version, then the requirement, each cut at spaces; cut gives the first two
// pieces of a piece of the text at a delimiter, as SplitText does (SplitCut is the reference).
template <class Cut>
int ReadSystemText(SystemRecord& record, std::string_view text, const Cut& cut) {
    const auto parts = cut(text, '&');
    if (parts.count >= 2) {
        ReadTokens(parts.at(0), record.name, record.version, "the main part holds only spaces", cut);
        ReadTokens(parts.at(1), record.requiredName, record.requiredVersion,
                   "the requirement part holds only spaces", cut);
    } else {
        ReadTokens(parts.at(0, "the text holds only \"&\""), record.name, record.version,
                   "the main part holds only spaces", cut);
        record.requiredName = "";
        record.requiredVersion = "0";
    }
    return 0;
}

}  // namespace brimsel
