// Identifier names, made from the lists that make the enumerations, so that every identifier has one.
#include "report/words/identifier_names.h"

#include <cstddef>
#include <string_view>

namespace brimsel::report {
namespace {

// "kSystemNewer" as "system-newer".
std::string Kebab(std::string_view enumerator) {
    std::string name;
    // Starts at 1 to drop the leading k, and the test i > 1 keeps a dash from opening the name:
    // kNoEntry gives no-entry.
    for (std::size_t i = 1; i < enumerator.size(); ++i) {
        const char c = enumerator[i];
        if (c >= 'A' && c <= 'Z') {
            if (i > 1) name += '-';
            name += static_cast<char>(c - 'A' + 'a');
        } else {
            name += c;
        }
    }
    return name;
}

// Turns each list entry into its spelling as a string, so a name's place in its table is the
// enumerator's value as long as both come from the same list in the same order.
#define BRIMSEL_ENTRY(name) #name,
constexpr std::string_view kRules[] = {
#include "shared/rules.def"
};
constexpr std::string_view kRequirements[] = {
#include "shared/requirements.def"
};
constexpr std::string_view kReasons[] = {
#include "shared/parse_statuses.def"
};
constexpr std::string_view kRoles[] = {
#include "shared/text_roles.def"
};
constexpr std::string_view kModes[] = {
#include "shared/modes.def"
};
#undef BRIMSEL_ENTRY

template <std::size_t N, class Id>
std::string NameIn(const std::string_view (&names)[N], Id id) {
    const auto at = static_cast<std::size_t>(id);
    // A value past the table gives an empty string instead of a read outside it.
    return at < N ? Kebab(names[at]) : std::string();
}

}  // namespace

// NameIn accepts any enumeration with any table, so a wrong pair would still compile; keep each
// function's table and parameter type matched.
std::string RuleName(Rule rule) { return NameIn(kRules, rule); }
std::string RequirementName(Requirement requirement) { return NameIn(kRequirements, requirement); }
std::string ReasonName(ParseStatus reason) { return NameIn(kReasons, reason); }
std::string RoleName(TextRole role) { return NameIn(kRoles, role); }
std::string ModeName(Mode mode) { return NameIn(kModes, mode); }

}  // namespace brimsel::report
