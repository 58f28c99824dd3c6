// ReadTokens: the first two space-cut tokens of a part, as name and version.
#pragma once

#include <string_view>

namespace brimsel {

// Two or more tokens give first and second; a lone token gives second only; none raises why.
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

}  // namespace brimsel
