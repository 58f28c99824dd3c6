// The whole call: empty texts, the kind table in its order, and the one catch-all.
#include <string>

#include "reference/reference.h"

namespace brimsel::reference {
namespace {

// One check function serves two keywords, told apart by the mode passed to it.
struct Kind {
    const char* keyword;
    int (*check)(std::string, std::string, int);
    int mode;
};

const Kind kKinds[] = {
    {"SYSTEM", CheckSystem, kInstall}, {"SYSTEM_UPDATESCHECK", CheckSystem, kUpdateCheck},
    {"OPTION", CheckOption, kInstall}, {"OPTION_UPDATESCHECK", CheckOption, kUpdateCheck},
    {"ADD-IN", CheckAddin, kInstall},  {"ADD-IN_UPDATESCHECK", CheckAddin, kUpdateCheck},
};

}  // namespace

int Versioncheck(const char* candidate, const char* installed, const char* kind) {
    const std::string candidateText = candidate == nullptr ? "" : candidate;
    const std::string installedText = installed == nullptr ? "" : installed;
    // This comes before kind is looked at, so two empty texts give kSkip even for a null or
    // unknown kind.
    if (candidateText.empty() && installedText.empty()) return kSkip;
    if (candidateText.empty()) return kInvalid;
    // The std::out_of_range that at() raises in the parsers passes through the checks and ends
    // here.
    try {
        if (kind == nullptr) return kInvalid;
        // Keywords are compared whole and case counts, so "SYSTEM" does not match the longer
        // "SYSTEM_UPDATESCHECK".
        for (const Kind& entry : kKinds)
            if (std::string(kind) == entry.keyword) return entry.check(candidateText, installedText, entry.mode);
        return kInvalid;
    } catch (...) {
        return kInvalid;
    }
}

}  // namespace brimsel::reference
