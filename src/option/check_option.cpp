// CheckOption: walks the installed options up to the deciding entry and judges by the two states.
#include "option/check_option.h"

#include <utility>

#include "brimsel.h"
#include "option/option_record.h"
#include "option/parse_option_text.h"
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

using OptionList = MarkedList<kOptionListBytes, ',', '&', ' ', '=', '-'>;

// Each value is read where a branch compares it: most branches compare two of the four.
int Decide(const OptionRecord& candidate, const OptionRecord& entry, std::size_t position, int requiredValue, int mode,
           Trace* trace) {
    // Every mode value other than kInstallMode is handled as update-check.
    const bool install = mode == kInstallMode;
    const Labeled held{"entry ", position};
    // The candidate's value comes first in the pair and the entry's second; both have the same
    // type, so a swapped binding would still compile and turn the comparisons round.
    const auto versions = [&] { return std::pair{DigitValue(candidate.version), DigitValue(entry.version)}; };
    if (!candidate.isOn) {
        if (!entry.isOn) return Verdict(trace, RESULT_SKIP, "the candidate and ", held, " are both off", kNothingTested);
        if (!install) return Verdict(trace, RESULT_SKIP, "the candidate is off, update-check mode", kNothingTested);
        // Only install mode with the candidate off and the entry on gets here.
        const auto [candidateValue, entryValue] = versions();
        // Equality is needed, not order: switching off at version 5 applies over an entry at 5,
        // but is skipped over one at 4 or at 6.
        if (entryValue == candidateValue)
            return Verdict(trace, RESULT_APPLY, "the candidate is off and ", held, " is on: candidate version ",
                           candidateValue, " equals ", held, "'s ", entryValue, kVersionDecidesAlone);
        return Verdict(trace, RESULT_SKIP, "the candidate is off and ", held, " is on: candidate version ",
                       candidateValue, " differs from ", held, "'s ", entryValue, kVersionDecidesAlone);
    }
    // From here on the candidate is on.
    if (!entry.isOn) {
        if (!install) return Verdict(trace, RESULT_SKIP, held, " is off, update-check mode", kNothingTested);
        // The versions of the two options play no part here; the requirement alone gives the
        // result.
        return RequirementTest(requiredValue, DigitValue(entry.requiredVersion), position, trace,
                               "the candidate is on and ", held, " is off: no version is compared, and ");
    }
    // Both are on from here. This branch comes before the test for an empty name, so in
    // update-check mode a nameless entry has its version compared like any other.
    if (!install) {
        const auto [candidateValue, entryValue] = versions();
        // Candidate 7 over entry 6 applies; 6 over 6 is skipped.
        if (candidateValue > entryValue)
            return Verdict(trace, RESULT_APPLY, "candidate version ", candidateValue, " is greater than ", held, "'s ",
                           entryValue, kUpdateCheckTestsNoRequirement);
        return Verdict(trace, RESULT_SKIP, "candidate version ", candidateValue, " is not greater than ", held,
                       "'s ", entryValue, kUpdateCheckTestsNoRequirement);
    }
    // Must come before the last comparison, which would otherwise judge a nameless entry by its
    // version instead of by the requirement.
    if (entry.name.empty())
        return RequirementTest(requiredValue, DigitValue(entry.requiredVersion), position, trace, held,
                               " has no name and is on: no version is compared, and ");
    const auto [candidateValue, entryValue] = versions();
    if (candidateValue <= entryValue)
        return Verdict(trace, RESULT_SKIP, "candidate version ", candidateValue, " is not greater than ", held, "'s ",
                       entryValue, kVersionDecidesAlone);
    // Candidate 7 over entry 6 ends here in install mode, though the same pair answers
    // RESULT_APPLY in update-check mode.
    return Verdict(trace, RESULT_NOT_APPLICABLE, "candidate version ", candidateValue, " is greater than ", held,
                   "'s ", entryValue, ", and install mode refuses a newer version of an option that is on",
                   kVersionDecidesAlone);
}

}  // namespace

// Reads the candidate once, then hands WalkList three callbacks: one tells whether an entry ends
// the walk, one judges that entry, and one answers when no entry did.
int CheckOption(std::string_view candidate, std::string_view installed, int mode, Trace* trace) noexcept {
    // Comes before the candidate is read, so with nothing installed a malformed candidate is not
    // noticed here.
    if (installed.empty()) return NothingInstalled(mode, trace);
    OptionRecord candidateRecord;
    const int unread = ReadCandidate<kOptionBytes, ReadOption, '&', ' ', '=', '-'>(candidate, "OPTION", trace, candidateRecord);
    // A non-zero value is itself the result code to return; zero means that candidateRecord can be
    // used.
    if (unread != 0) return unread;
    const int requiredValue = DigitValue(candidateRecord.requiredVersion);

    // Tells whether an entry refuses the candidate by its required name. A candidate whose
    // required version counts as 0 is not refused this way, nor does an entry without a required
    // name refuse. With a candidate that requires "Base" at 3, an entry that requires "Core"
    // refuses it, whatever the entry's own name is.
    const auto otherRequiredName = [&](const OptionRecord& entry) {
        return requiredValue > 0 && !entry.requiredName.empty() &&
               !SameText(entry.requiredName, candidateRecord.requiredName);
    };
    OptionRecord entryRecord;
    return WalkList<OptionList, ReadOption>(
        installed, "OPTION", trace, entryRecord,
        [&](const OptionRecord& entry) {
            // An entry for a different option can end the walk too, through its required name, so
            // the order of the installed list matters: such an entry ahead of the matching one
            // answers first.
            return otherRequiredName(entry) || entry.name.empty() || SameText(entry.name, candidateRecord.name);
        },
        [&](const OptionRecord& entry, std::size_t position, std::string_view text) {
            // Tested again because the walk may have stopped for either reason. It goes first so
            // that the refusal wins when the entry's name matches as well.
            if (otherRequiredName(entry))
                return Verdict(trace, RESULT_NOT_APPLICABLE, "entry ", position, " requires name ",
                               Quoted{entry.requiredName}, ", the candidate ", Quoted{candidateRecord.requiredName},
                               ", so no version is compared");
            // Placed after the refusal, so an entry that refuses by required name is not noted as
            // the deciding one.
            NoteDecides(trace, installed, position, text, entry.name.empty());
            return Decide(candidateRecord, entry, position, requiredValue, mode, trace);
        },
        [&](std::string_view lastRequiredVersion, std::size_t last) {
            // No entry ended the walk, so the candidate's required value goes to NoMatch with the
            // required version that the walk hands over.
            return NoMatch(requiredValue, lastRequiredVersion, last, mode, trace);
        });
}

}  // namespace brimsel
