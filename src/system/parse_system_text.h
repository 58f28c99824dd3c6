// ParseSystemText: reads a SYSTEM version text into a SystemRecord.
#pragma once

#include <string_view>

#include "system/system_record.h"
#include "text/split_text.h"

namespace brimsel {

// Returns 0; a malformed text raises std::out_of_range.
int ParseSystemText(SystemRecord& record, std::string_view text);

namespace system_text_detail {

// Two or more tokens give first and second; a lone token gives second only.
template <class Cut>
void ReadTokens(std::string_view part, std::string_view& first, std::string_view& second, const char* why,
                const Cut& cut) {
    const auto tokens = cut(part, ' ');
    if (tokens.count >= 2) {
        first = tokens.at(0);
        second = tokens.at(1);
    } else {
        second = tokens.at(0, why);
    }
}

}  // namespace system_text_detail

// The rules: name and version, then the requirement, each cut at spaces; cut gives the first two
// pieces of a piece of the text at a delimiter, as SplitText does (SplitCut is the reference).
template <class Cut>
int ReadSystemText(SystemRecord& record, std::string_view text, const Cut& cut) {
    using system_text_detail::ReadTokens;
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
