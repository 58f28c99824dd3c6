// CheckOption: walks the installed options up to the deciding entry and judges by the two states.
#include "option/check_option.h"

#include <cstddef>
#include <string>

#include "entry/brimsel.h"
#include "entry/mode.h"
#include "entry/nothing_installed.h"
#include "option/option_record.h"
#include "option/parse_option_text.h"
#include "text/byte_set.h"
#include "text/digit_value.h"
#include "text/split_text.h"

namespace brimsel {
namespace {

constexpr ByteSet kOptionBytes("-=& .");
constexpr ByteSet kOptionListBytes("-=& .,");

void Describe(Trace* trace, std::string_view label, const OptionRecord& record) {
    if (trace == nullptr) return;
    Note(trace, label, ": name ", Quoted{record.name}, ", version ", Quoted{record.version}, " (",
         DigitValue(record.version), "), state ", Quoted{record.state},
         record.isOn ? " (on)" : " (off)", ", requires name ", Quoted{record.requiredName},
         ", version ", Quoted{record.requiredVersion}, " (", DigitValue(record.requiredVersion), ")");
}

// A required value of 0 is always met; otherwise the entry's required value must reach it.
int RequirementTest(int requiredValue, int entryRequiredValue, Trace* trace) {
    if (requiredValue == 0) return Verdict(trace, RESULT_APPLY, "the candidate has no required version");
    if (requiredValue > entryRequiredValue)
        return Verdict(trace, RESULT_NOT_APPLICABLE, "required version ", requiredValue,
                       " is greater than the entry's ", entryRequiredValue);
    return Verdict(trace, RESULT_APPLY, "required version ", requiredValue,
                   " is not greater than the entry's ", entryRequiredValue);
}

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

int CheckOption(std::string_view candidate, std::string_view installed, int mode, Trace* trace) {
    if (installed.empty()) return NothingInstalled(mode, trace);
    if (!kOptionBytes.HoldsAll(candidate))
        return Verdict(trace, RESULT_INVALID, "the candidate holds ",
                       ByteAt{candidate, kOptionBytes.FirstOutside(candidate)}, ", outside the OPTION set");
    if (!kOptionListBytes.HoldsAll(installed))
        return Verdict(trace, RESULT_INVALID, "the installed list holds ",
                       ByteAt{installed, kOptionListBytes.FirstOutside(installed)}, ", outside the OPTION list set");

    OptionRecord candidateRecord;
    Note(trace, "parsing the candidate ", Quoted{candidate});
    if (const int r = ParseOptionText(candidateRecord, candidate); r != 0)
        return Verdict(trace, r, "the candidate's name or version is empty");
    Describe(trace, "candidate", candidateRecord);
    const int candidateValue = DigitValue(candidateRecord.version);
    const int requiredValue = DigitValue(candidateRecord.requiredVersion);

    int entryRequiredValue = 0;
    std::size_t position = 0;
    // One record for all entries: every parse sets each field but requiredName, which starts empty.
    OptionRecord entryRecord;
    for (const std::string_view entry : SplitText(installed, ",")) {
        ++position;
        entryRecord.requiredName = {};
        Note(trace, "parsing entry ", position, " ", Quoted{entry});
        if (const int r = ParseOptionText(entryRecord, entry); r != 0)
            return Verdict(trace, r, "entry ", position, ": the name or version is empty");
        if (trace != nullptr) Describe(trace, "entry " + std::to_string(position), entryRecord);
        const int entryValue = DigitValue(entryRecord.version);
        entryRequiredValue = DigitValue(entryRecord.requiredVersion);

        if (requiredValue > 0 && !entryRecord.requiredName.empty() &&
            entryRecord.requiredName != candidateRecord.requiredName)
            return Verdict(trace, RESULT_NOT_APPLICABLE, "entry ", position, " requires name ",
                           Quoted{entryRecord.requiredName}, ", the candidate ",
                           Quoted{candidateRecord.requiredName});
        if (entryRecord.name.empty() || entryRecord.name == candidateRecord.name) {
            Note(trace, "entry ", position, " decides");
            return Decide(candidateRecord, entryRecord, candidateValue, entryValue, requiredValue,
                          entryRequiredValue, mode, trace);
        }
    }

    Note(trace, "no entry matches");
    if (mode != kInstallMode) return Verdict(trace, RESULT_SKIP, "no entry matches, update-check mode");
    return RequirementTest(requiredValue, entryRequiredValue, trace);
}

}  // namespace brimsel
