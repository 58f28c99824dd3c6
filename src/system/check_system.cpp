// CheckSystem: required name first, then newer or not, then the lowest required version.
#include "system/check_system.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "entry/brimsel.h"
#include "entry/mode.h"
#include "entry/nothing_installed.h"
#include "system/parse_system_text.h"
#include "system/system_record.h"
#include "text/byte_set.h"
#include "text/byte_marks.h"
#include "text/digit_value.h"
#include "text/same_text.h"
#include "text/text_marks.h"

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

int Outside(Trace* trace, const char* label, std::string_view text, std::uint64_t outside) {
    if (trace == nullptr) return RESULT_INVALID;
    return Verdict(trace, RESULT_INVALID, "the ", label, " holds ",
                   ByteAt{text, static_cast<std::size_t>(std::countr_zero(outside))}, ", outside the SYSTEM set");
}

}  // namespace

int CheckSystem(std::string_view candidate, std::string_view installed, int mode, Trace* trace) {
    if (installed.empty()) return NothingInstalled(mode, trace);
    SystemRecord candidateRecord;
    SystemRecord installedRecord;
    // Short texts are tested and marked in one scan each, long ones tested, then cut by SplitText.
    if (candidate.size() <= kMarkedTextMax && installed.size() <= kMarkedTextMax) {
        const auto candidateMarks = MarkText<kSystemBytes, '&', ' '>(candidate);
        if (candidateMarks.outside != 0) return Outside(trace, "candidate", candidate, candidateMarks.outside);
        const auto installedMarks = MarkText<kSystemBytes, '&', ' '>(installed);
        if (installedMarks.outside != 0) return Outside(trace, "installed text", installed, installedMarks.outside);
        Note(trace, "parsing the candidate ", Quoted{candidate});
        if (const int r = ReadSystemMarked(candidateRecord, candidate, candidateMarks.marks); r != 0) return r;
        if (trace != nullptr) Describe(trace, "candidate", candidateRecord);
        Note(trace, "parsing the installed text ", Quoted{installed});
        if (const int r = ReadSystemMarked(installedRecord, installed, installedMarks.marks); r != 0) return r;
        if (trace != nullptr) Describe(trace, "installed", installedRecord);
    } else {
        if (!HoldsAll<kSystemBytes>(candidate))
            return Verdict(trace, RESULT_INVALID, "the candidate holds ",
                           ByteAt{candidate, kSystemBytes.FirstOutside(candidate)}, ", outside the SYSTEM set");
        if (!HoldsAll<kSystemBytes>(installed))
            return Verdict(trace, RESULT_INVALID, "the installed text holds ",
                           ByteAt{installed, kSystemBytes.FirstOutside(installed)}, ", outside the SYSTEM set");
        Note(trace, "parsing the candidate ", Quoted{candidate});
        if (const int r = ParseSystemText(candidateRecord, candidate); r != 0) return r;
        if (trace != nullptr) Describe(trace, "candidate", candidateRecord);
        Note(trace, "parsing the installed text ", Quoted{installed});
        if (const int r = ParseSystemText(installedRecord, installed); r != 0) return r;
        if (trace != nullptr) Describe(trace, "installed", installedRecord);
    }

    const int candidateValue = DigitValue(candidateRecord.version);
    const int requiredValue = DigitValue(candidateRecord.requiredVersion);
    const int installedValue = DigitValue(installedRecord.version);

    if (requiredValue > 0 && !candidateRecord.requiredName.empty() &&
        !SameText(candidateRecord.requiredName, installedRecord.name))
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
