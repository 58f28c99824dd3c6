// CheckOption: walks the installed options up to the deciding entry and judges by the two states.
#include "option/check_option.h"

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

int Decide(const OptionRecord& candidate, const OptionRecord& entry, int candidateValue,
           int entryValue, int requiredValue, int entryRequiredValue, int mode, Trace* trace) {
    const bool install = mode == kInstallMode;
    if (!candidate.isOn) {
        if (!entry.isOn) return Verdict(trace, RESULT_SKIP, "the candidate and the entry are both off");
        if (!install) return Verdict(trace, RESULT_SKIP, "the candidate is off, update-check mode");
        if (entryValue == candidateValue)
            return Verdict(trace, RESULT_APPLY, "the candidate is off and the entry is on at the same version ",
                           entryValue);
        return Verdict(trace, RESULT_SKIP, "the candidate is off and the entry is on at version ",
                       entryValue, ", not ", candidateValue);
    }
    if (!entry.isOn) {
        if (!install) return Verdict(trace, RESULT_SKIP, "the entry is off, update-check mode");
        Note(trace, "the candidate is on and the entry is off: requirement test");
        return RequirementTest(requiredValue, entryRequiredValue, trace);
    }
    if (!install) {
        if (candidateValue > entryValue)
            return Verdict(trace, RESULT_APPLY, "candidate version ", candidateValue,
                           " is greater than the entry's ", entryValue);
        return Verdict(trace, RESULT_SKIP, "candidate version ", candidateValue,
                       " is not greater than the entry's ", entryValue);
    }
    if (entry.name.empty()) {
        Note(trace, "the entry has no name and is on: requirement test");
        return RequirementTest(requiredValue, entryRequiredValue, trace);
    }
    if (candidateValue <= entryValue)
        return Verdict(trace, RESULT_SKIP, "candidate version ", candidateValue,
                       " is not greater than the entry's ", entryValue);
    return Verdict(trace, RESULT_NOT_APPLICABLE, "the option is already on at the older version ",
                   entryValue, "; install mode refuses ", candidateValue);
}

}  // namespace

int CheckOption(std::string_view candidate, std::string_view installed, int mode, Trace* trace) noexcept {
    if (installed.empty()) return NothingInstalled(mode, trace);
    OptionRecord candidateRecord;
    const int unread = ReadCandidate<kOptionBytes, ReadOption, '&', ' ', '=', '-'>(candidate, "OPTION", trace, candidateRecord);
    if (unread != 0) return unread;
    const int requiredValue = DigitValue(candidateRecord.requiredVersion);

    const auto otherRequiredName = [&](const OptionRecord& entry) {
        return requiredValue > 0 && !entry.requiredName.empty() &&
               !SameText(entry.requiredName, candidateRecord.requiredName);
    };
    OptionRecord entryRecord;
    return WalkList<OptionList, ReadOption>(
        installed, "OPTION", trace, entryRecord,
        [&](const OptionRecord& entry) {
            return otherRequiredName(entry) || entry.name.empty() || SameText(entry.name, candidateRecord.name);
        },
        [&](const OptionRecord& entry, std::size_t position) {
            if (otherRequiredName(entry))
                return Verdict(trace, RESULT_NOT_APPLICABLE, "entry ", position, " requires name ",
                               Quoted{entry.requiredName}, ", the candidate ", Quoted{candidateRecord.requiredName});
            Note(trace, "entry ", position, " decides");
            return Decide(candidateRecord, entry, DigitValue(candidateRecord.version), DigitValue(entry.version),
                          requiredValue, DigitValue(entry.requiredVersion), mode, trace);
        },
        [&](std::string_view lastRequiredVersion) {
            if (mode != kInstallMode) return Verdict(trace, RESULT_SKIP, "no entry matches, update-check mode");
            return RequirementTest(requiredValue, DigitValue(lastRequiredVersion), trace);
        });
}

}  // namespace brimsel
