// CheckAddin: the first entry that matches by name decides by version, then by requirement.
#include "addin/check_addin.h"

#include "addin/parse_addin_text.h"
#include "brimsel.h"
#include "shared/list_walk.h"
#include "shared/mode.h"
#include "shared/nothing_installed.h"
#include "shared/read_candidate.h"
#include "shared/requirement_test.h"
#include "text/digit_value.h"
#include "text/marked_list.h"
#include "text/same_text.h"

namespace brimsel {
namespace {

using AddinList = MarkedList<kAddinListBytes, ',', '&', ' ', '-'>;

}  // namespace

int CheckAddin(std::string_view candidate, std::string_view installed, int mode, Trace* trace) noexcept {
    if (installed.empty()) return NothingInstalled(mode, trace);
    AddinRecord candidateRecord;
    const int unread = ReadCandidate<kAddinBytes, ReadAddin, '&', ' ', '-'>(candidate, "ADD-IN", trace, candidateRecord);
    if (unread != 0) return unread;
    const int requiredValue = DigitValue(candidateRecord.requiredVersion);

    AddinRecord entryRecord;
    return WalkList<AddinList, ReadAddin>(
        installed, "ADD-IN", trace, entryRecord,
        [&](const AddinRecord& entry) { return entry.name.empty() || SameText(entry.name, candidateRecord.name); },
        [&](const AddinRecord& entry, std::size_t position) {
            Note(trace, "entry ", position, " decides");
            const int entryValue = DigitValue(entry.version);
            const int candidateValue = DigitValue(candidateRecord.version);
            if (entryValue >= candidateValue)
                return Verdict(trace, RESULT_SKIP, "the entry's version ", entryValue,
                               " is not less than the candidate's ", candidateValue);
            if (mode != kInstallMode)
                return Verdict(trace, RESULT_APPLY, "candidate version ", candidateValue,
                               " is greater than the entry's ", entryValue);
            Note(trace, "candidate version ", candidateValue, " is greater than the entry's ", entryValue,
                 ": requirement test");
            return RequirementTest(requiredValue, DigitValue(entry.requiredVersion), trace);
        },
        [&](std::string_view lastRequiredVersion) {
            if (mode != kInstallMode) return Verdict(trace, RESULT_SKIP, "no entry matches, update-check mode");
            return RequirementTest(requiredValue, DigitValue(lastRequiredVersion), trace);
        });
}

}  // namespace brimsel
