// CheckAddin: the first entry that matches by name decides by version, then by requirement.
#include "addin/check_addin.h"

#include <cstddef>
#include <string>

#include "addin/addin_record.h"
#include "addin/parse_addin_text.h"
#include "entry/brimsel.h"
#include "entry/mode.h"
#include "entry/nothing_installed.h"
#include "text/byte_set.h"
#include "text/digit_value.h"
#include "text/split_text.h"

namespace brimsel {
namespace {

constexpr ByteSet kAddinBytes("-& .");
constexpr ByteSet kAddinListBytes("-& .,");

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

}  // namespace

int CheckAddin(std::string_view candidate, std::string_view installed, int mode, Trace* trace) {
    if (installed.empty()) return NothingInstalled(mode, trace);
    if (!kAddinBytes.HoldsAll(candidate))
        return Verdict(trace, RESULT_INVALID, "the candidate holds ",
                       ByteAt{candidate, kAddinBytes.FirstOutside(candidate)}, ", outside the ADD-IN set");
    if (!kAddinListBytes.HoldsAll(installed))
        return Verdict(trace, RESULT_INVALID, "the installed list holds ",
                       ByteAt{installed, kAddinListBytes.FirstOutside(installed)}, ", outside the ADD-IN list set");

    AddinRecord candidateRecord;
    Note(trace, "parsing the candidate ", Quoted{candidate});
    if (const int r = ParseAddinText(candidateRecord, candidate); r != 0)
        return Verdict(trace, r, "the candidate's name or version is empty");
    Describe(trace, "candidate", candidateRecord);
    const int requiredValue = DigitValue(candidateRecord.requiredVersion);

    int entryRequiredValue = 0;
    std::size_t position = 0;
    // One record for all entries: every parse sets each field but requiredName, which starts empty.
    AddinRecord entryRecord;
    for (const std::string_view entry : SplitText(installed, ",")) {
        ++position;
        entryRecord.requiredName = {};
        Note(trace, "parsing entry ", position, " ", Quoted{entry});
        if (const int r = ParseAddinText(entryRecord, entry); r != 0)
            return Verdict(trace, r, "entry ", position, ": the name or version is empty");
        if (trace != nullptr) Describe(trace, "entry " + std::to_string(position), entryRecord);
        entryRequiredValue = DigitValue(entryRecord.requiredVersion);
        if (!entryRecord.name.empty() && entryRecord.name != candidateRecord.name) continue;

        Note(trace, "entry ", position, " decides");
        const int entryValue = DigitValue(entryRecord.version);
        const int candidateValue = DigitValue(candidateRecord.version);
        if (entryValue >= candidateValue)
            return Verdict(trace, RESULT_SKIP, "the entry's version ", entryValue,
                           " is not less than the candidate's ", candidateValue);
        if (mode != kInstallMode)
            return Verdict(trace, RESULT_APPLY, "candidate version ", candidateValue,
                           " is greater than the entry's ", entryValue);
        return RequirementTest(requiredValue, entryRequiredValue, trace);
    }

    Note(trace, "no entry matches");
    if (mode != kInstallMode) return Verdict(trace, RESULT_SKIP, "no entry matches, update-check mode");
    return RequirementTest(requiredValue, entryRequiredValue, trace);
}

}  // namespace brimsel
