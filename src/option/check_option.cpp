// CheckOption: walks the installed options up to the deciding entry and judges by the two states.
#include "option/check_option.h"

#include <cstddef>
#include <string>

#include "brimsel.h"
#include "shared/mode.h"
#include "shared/not_read.h"
#include "shared/nothing_installed.h"
#include "option/option_record.h"
#include "option/parse_option_text.h"
#include "text/byte_set.h"
#include "text/digit_value.h"
#include "text/marked_list.h"
#include "text/same_text.h"
#include "text/text_marks.h"

namespace brimsel {
namespace {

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

int OutsideList(std::string_view installed, Trace* trace) {
    if (trace == nullptr) return RESULT_INVALID;
    return Verdict(trace, RESULT_INVALID, "the installed list holds ",
                   ByteAt{installed, kOptionListBytes.FirstOutside(installed)}, ", outside the OPTION list set");
}

}  // namespace

int CheckOption(std::string_view candidate, std::string_view installed, int mode, Trace* trace) {
    if (installed.empty()) return NothingInstalled(mode, trace);
    const auto tested = TestAndMark<kOptionBytes, '&', ' ', '=', '-'>(candidate);
    if (tested.firstOutside != std::string_view::npos)
        return Verdict(trace, RESULT_INVALID, "the candidate holds ", ByteAt{candidate, tested.firstOutside},
                       ", outside the OPTION set");
    // Without a trace the walk tests the list as it goes; the answer to a byte outside is the same.
    if (trace != nullptr && !HoldsAll<kOptionListBytes>(installed)) return OutsideList(installed, trace);

    OptionRecord candidateRecord;
    Note(trace, "parsing the candidate ", Quoted{candidate});
    const ParseStatus parsed = tested.marked ? ReadOptionMarked(candidateRecord, candidate, tested.marks)
                                             : ParseOptionText(candidateRecord, candidate);
    if (parsed != ParseStatus::kRead) return NotRead(trace, parsed, 0);
    if (trace != nullptr) Describe(trace, "candidate", candidateRecord);
    const int requiredValue = DigitValue(candidateRecord.requiredVersion);

    // The last entry's required version, read as a value only when no entry decides.
    std::string_view entryRequiredVersion = "0";
    std::size_t position = 0;
    // One record for all entries: every parse sets each field but requiredName, which starts empty.
    OptionRecord entryRecord;
    MarkedList<kOptionListBytes, ',', '&', ' ', '=', '-'> list(installed);
    MarkedList<kOptionListBytes, ',', '&', ' ', '=', '-'>::Entry entry;
    for (;;) {
        const ListStep step = list.Next(entry);
        if (step == ListStep::kEnd) break;
        if (step == ListStep::kOutside) return OutsideList(installed, trace);
        ++position;
        entryRecord.requiredName = {};
        Note(trace, "parsing entry ", position, " ", Quoted{entry.text});
        const ParseStatus parsed = entry.marked ? ReadOptionMarked(entryRecord, entry.text, entry.marks)
                                                : ParseOptionText(entryRecord, entry.text);
        if (parsed != ParseStatus::kRead) return NotRead(trace, parsed, position);
        if (trace != nullptr) Describe(trace, "entry " + std::to_string(position), entryRecord);
        entryRequiredVersion = entryRecord.requiredVersion;

        const bool otherRequiredName = requiredValue > 0 && !entryRecord.requiredName.empty() &&
                                       !SameText(entryRecord.requiredName, candidateRecord.requiredName);
        const bool decides = entryRecord.name.empty() || SameText(entryRecord.name, candidateRecord.name);
        if (!otherRequiredName && !decides) continue;
        // The entries behind are not read, but a byte outside the set anywhere answers first.
        if (!list.RestHoldsAll()) return OutsideList(installed, trace);
        if (otherRequiredName)
            return Verdict(trace, RESULT_NOT_APPLICABLE, "entry ", position, " requires name ",
                           Quoted{entryRecord.requiredName}, ", the candidate ",
                           Quoted{candidateRecord.requiredName});
        Note(trace, "entry ", position, " decides");
        return Decide(candidateRecord, entryRecord, DigitValue(candidateRecord.version),
                      DigitValue(entryRecord.version), requiredValue, DigitValue(entryRecord.requiredVersion),
                      mode, trace);
    }

    Note(trace, "no entry matches");
    if (mode != kInstallMode) return Verdict(trace, RESULT_SKIP, "no entry matches, update-check mode");
    return RequirementTest(requiredValue, DigitValue(entryRequiredVersion), trace);
}

}  // namespace brimsel
