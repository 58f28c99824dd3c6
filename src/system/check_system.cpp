// CheckSystem: required name first, then newer or not, then the lowest required version.
#include "system/check_system.h"

#include "entry/brimsel.h"
#include "entry/mode.h"
#include "entry/nothing_installed.h"
#include "system/parse_system_text.h"
#include "system/system_record.h"
#include "text/byte_set.h"
#include "text/digit_value.h"

namespace brimsel {
namespace {

constexpr ByteSet kSystemBytes(" &-.=");

void Describe(Trace* trace, const char* label, const SystemRecord& record) {
    if (trace == nullptr) return;
    Note(trace, label, ": name ", Quoted{record.name}, ", version ", Quoted{record.version}, " (",
         DigitValue(record.version), "), requires name ", Quoted{record.requiredName},
         ", version ", Quoted{record.requiredVersion}, " (", DigitValue(record.requiredVersion),
         ")");
}

}  // namespace

int CheckSystem(std::string_view candidate, std::string_view installed, int mode, Trace* trace) {
    if (installed.empty()) return NothingInstalled(mode, trace);
    if (!kSystemBytes.HoldsAll(candidate))
        return Verdict(trace, RESULT_INVALID, "the candidate holds ",
                       ByteAt{candidate, kSystemBytes.FirstOutside(candidate)}, ", outside the SYSTEM set");
    if (!kSystemBytes.HoldsAll(installed))
        return Verdict(trace, RESULT_INVALID, "the installed text holds ",
                       ByteAt{installed, kSystemBytes.FirstOutside(installed)}, ", outside the SYSTEM set");

    SystemRecord candidateRecord;
    SystemRecord installedRecord;
    Note(trace, "parsing the candidate ", Quoted{candidate});
    if (const int r = ParseSystemText(candidateRecord, candidate); r != 0) return r;
    Describe(trace, "candidate", candidateRecord);
    Note(trace, "parsing the installed text ", Quoted{installed});
    if (const int r = ParseSystemText(installedRecord, installed); r != 0) return r;
    Describe(trace, "installed", installedRecord);

    const int candidateValue = DigitValue(candidateRecord.version);
    const int requiredValue = DigitValue(candidateRecord.requiredVersion);
    const int installedValue = DigitValue(installedRecord.version);

    if (requiredValue > 0 && !candidateRecord.requiredName.empty() &&
        candidateRecord.requiredName != installedRecord.name)
        return Verdict(trace, RESULT_NOT_APPLICABLE, "required name ",
                       Quoted{candidateRecord.requiredName}, " differs from the installed name ",
                       Quoted{installedRecord.name});
    if (candidateValue <= installedValue)
        return Verdict(trace, RESULT_SKIP, "candidate version ", candidateValue,
                       " is not greater than the installed ", installedValue);
    if (requiredValue > 0 && requiredValue > installedValue)
        return Verdict(trace, RESULT_NOT_APPLICABLE, "required version ", requiredValue,
                       " is greater than the installed ", installedValue);
    return Verdict(trace, RESULT_APPLY, "candidate version ", candidateValue,
                   " is greater than the installed ", installedValue, " and the requirement is met");
}

}  // namespace brimsel
