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

// The candidate is read once, ahead of the walk. The three callables given to WalkList pick the
// deciding entry, judge it, and answer when none was picked; they hold the candidate's record by
// reference, so it must live until WalkList returns.
int CheckAddin(std::string_view candidate, std::string_view installed, int mode, Trace* trace) noexcept {
    // Answered before the candidate is read, so a malformed candidate has no say here.
    if (installed.empty()) return NothingInstalled(mode, trace);
    AddinRecord candidateRecord;
    const int unread = ReadCandidate<kAddinBytes, ReadAddin, '&', ' ', '-'>(candidate, "ADD-IN", trace, candidateRecord);
    if (unread != 0) return unread;
    const int requiredValue = DigitValue(candidateRecord.requiredVersion);

    AddinRecord entryRecord;
    // An entry without a name matches whatever the candidate is called: the entry "5" has no dash,
    // so it reads as an empty name with version "0" and is picked ahead of a later entry of the
    // candidate's name.
    return WalkList<AddinList, ReadAddin>(
        installed, "ADD-IN", trace, entryRecord,
        [&](const AddinRecord& entry) { return entry.name.empty() || SameText(entry.name, candidateRecord.name); },
        [&](const AddinRecord& entry, std::size_t position, std::string_view text) {
            NoteDecides(trace, installed, position, text, entry.name.empty());
            const int entryValue = DigitValue(entry.version);
            const int candidateValue = DigitValue(candidateRecord.version);
            const Labeled held{"entry ", position};
            // Equal versions skip too: 3 against 3 is not newer. This stands ahead of the mode
            // test, so it holds whatever the mode.
            if (entryValue >= candidateValue)
                return Verdict(trace, RESULT_SKIP, "candidate version ", candidateValue, " is not greater than ", held,
                               "'s ", entryValue, kVersionDecidesAlone);
            if (mode != kInstallMode)
                return Verdict(trace, RESULT_APPLY, "candidate version ", candidateValue, " is greater than ", held,
                               "'s ", entryValue, kUpdateCheckTestsNoRequirement);
            // The requirement is tested against this same entry's required version, not another
            // entry's.
            return RequirementTest(requiredValue, DigitValue(entry.requiredVersion), position, trace,
                                   "candidate version ", candidateValue, " is greater than ", held, "'s ", entryValue,
                                   ", and ");
        },
        [&](std::string_view lastRequiredVersion, std::size_t last) {
            return NoMatch(requiredValue, lastRequiredVersion, last, mode, trace);
        });
}

}  // namespace brimsel
