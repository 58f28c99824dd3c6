// CheckAddin: the first entry that matches by name decides by version, then by requirement.
#include "addin/check_addin.h"

#include <cstddef>
#include <string>

#include "addin/addin_record.h"
#include "addin/parse_addin_text.h"
#include "brimsel.h"
#include "shared/mode.h"
#include "shared/not_read.h"
#include "shared/nothing_installed.h"
#include "text/byte_set.h"
#include "text/digit_value.h"
#include "text/marked_list.h"
#include "text/same_text.h"
#include "text/text_marks.h"

namespace brimsel {
namespace {

void Describe(Trace* trace, std::string_view label, const AddinRecord& record) {
    if (trace == nullptr) return;
    Note(trace, label, ": name ", Quoted{record.name}, ", version ", Quoted{record.version}, " (",
         DigitValue(record.version), "), requires name ", Quoted{record.requiredName},
         ", version ", Quoted{record.requiredVersion}, " (", DigitValue(record.requiredVersion), ")");
}

int RequirementTest(int requiredValue, int entryRequiredValue, Trace* trace) {
    if (requiredValue > entryRequiredValue)
        return Verdict(trace, RESULT_NOT_APPLICABLE, "required version ", requiredValue,
                       " is greater than the entry's ", entryRequiredValue);
    return Verdict(trace, RESULT_APPLY, "required version ", requiredValue,
                   " is not greater than the entry's ", entryRequiredValue);
}

int OutsideList(std::string_view installed, Trace* trace) {
    if (trace == nullptr) return RESULT_INVALID;
    return Verdict(trace, RESULT_INVALID, "the installed list holds ",
                   ByteAt{installed, kAddinListBytes.FirstOutside(installed)}, ", outside the ADD-IN list set");
}

}  // namespace

int CheckAddin(std::string_view candidate, std::string_view installed, int mode, Trace* trace) {
    if (installed.empty()) return NothingInstalled(mode, trace);
    const auto tested = TestAndMark<kAddinBytes, '&', ' ', '-'>(candidate);
    if (tested.firstOutside != std::string_view::npos)
        return Verdict(trace, RESULT_INVALID, "the candidate holds ", ByteAt{candidate, tested.firstOutside},
                       ", outside the ADD-IN set");
    // Without a trace the walk tests the list as it goes; the answer to a byte outside is the same.
    if (trace != nullptr && !HoldsAll<kAddinListBytes>(installed)) return OutsideList(installed, trace);

    AddinRecord candidateRecord;
    Note(trace, "parsing the candidate ", Quoted{candidate});
    const ParseStatus parsed = tested.marked ? ReadAddinMarked(candidateRecord, candidate, tested.marks)
                                             : ParseAddinText(candidateRecord, candidate);
    if (parsed != ParseStatus::kRead) return NotRead(trace, parsed, 0);
    if (trace != nullptr) Describe(trace, "candidate", candidateRecord);
    const int requiredValue = DigitValue(candidateRecord.requiredVersion);

    // The last entry's required version, read as a value only when it is needed.
    std::string_view entryRequiredVersion = "0";
    std::size_t position = 0;
    // One record for all entries: every parse sets each field but requiredName, which starts empty.
    AddinRecord entryRecord;
    MarkedList<kAddinListBytes, ',', '&', ' ', '-'> list(installed);
    MarkedList<kAddinListBytes, ',', '&', ' ', '-'>::Entry entry;
    for (;;) {
        const ListStep step = list.Next(entry);
        if (step == ListStep::kEnd) break;
        if (step == ListStep::kOutside) return OutsideList(installed, trace);
        ++position;
        entryRecord.requiredName = {};
        Note(trace, "parsing entry ", position, " ", Quoted{entry.text});
        const ParseStatus parsed = entry.marked ? ReadAddinMarked(entryRecord, entry.text, entry.marks)
                                                : ParseAddinText(entryRecord, entry.text);
        if (parsed != ParseStatus::kRead) return NotRead(trace, parsed, position);
        if (trace != nullptr) Describe(trace, "entry " + std::to_string(position), entryRecord);
        entryRequiredVersion = entryRecord.requiredVersion;
        if (!entryRecord.name.empty() && !SameText(entryRecord.name, candidateRecord.name)) continue;

        // The entries behind are not read, but a byte outside the set anywhere answers first.
        if (!list.RestHoldsAll()) return OutsideList(installed, trace);
        Note(trace, "entry ", position, " decides");
        const int entryValue = DigitValue(entryRecord.version);
        const int candidateValue = DigitValue(candidateRecord.version);
        if (entryValue >= candidateValue)
            return Verdict(trace, RESULT_SKIP, "the entry's version ", entryValue,
                           " is not less than the candidate's ", candidateValue);
        if (mode != kInstallMode)
            return Verdict(trace, RESULT_APPLY, "candidate version ", candidateValue,
                           " is greater than the entry's ", entryValue);
        return RequirementTest(requiredValue, DigitValue(entryRequiredVersion), trace);
    }

    Note(trace, "no entry matches");
    if (mode != kInstallMode) return Verdict(trace, RESULT_SKIP, "no entry matches, update-check mode");
    return RequirementTest(requiredValue, DigitValue(entryRequiredVersion), trace);
}

}  // namespace brimsel
