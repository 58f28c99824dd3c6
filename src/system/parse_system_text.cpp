// ParseSystemText: name and version, then the requirement, each cut at spaces.
#include "system/parse_system_text.h"

#include "text/split_text.h"

namespace brimsel {
namespace {

// Two or more tokens give first and second; a lone token gives second only.
void ReadTokens(std::string_view part, std::string_view& first, std::string_view& second,
                const char* why) {
    const auto tokens = SplitText(part, " ").Leading<2>();
    if (tokens.count >= 2) {
        first = tokens.at(0);
        second = tokens.at(1);
    } else {
        second = tokens.at(0, why);
    }
}

}  // namespace

int ParseSystemText(SystemRecord& record, std::string_view text) {
    const auto parts = SplitText(text, "&").Leading<2>();
    if (parts.count >= 2) {
        ReadTokens(parts.at(0), record.name, record.version, "the main part holds only spaces");
        ReadTokens(parts.at(1), record.requiredName, record.requiredVersion,
                   "the requirement part holds only spaces");
    } else {
        ReadTokens(parts.at(0, "the text holds only \"&\""), record.name, record.version,
                   "the main part holds only spaces");
        record.requiredName = "";
        record.requiredVersion = "0";
    }
    return 0;
}

}  // namespace brimsel
