// CheckSystem: required name first, then newer or not, then the lowest required version.
#include "system/check_system.h"

#include <cstddef>

#include "brimsel.h"
#include "shared/describe.h"
#include "shared/mode.h"
#include "shared/not_read.h"
#include "shared/nothing_installed.h"
#include "system/parse_system_text.h"
#include "text/byte_set.h"
#include "text/digit_value.h"
#include "text/same_text.h"
#include "text/tested_text.h"

namespace brimsel {
namespace {

// Shared ending of both byte tests: offset is the index in text of its first refused byte, so the
// caller must pass the offset found in that same text.
int Outside(Trace* trace, const char* label, std::string_view text, std::size_t offset) {
    return Verdict(trace, RESULT_INVALID, "the ", label, " holds ", ByteAt{text, offset}, ", outside the SYSTEM set");
}

// A short text from the marks of its byte test, a longer one cut by SplitText.
ParseStatus Parse(SystemRecord& record, std::string_view text, const TestedText<2>& tested) noexcept {
    // A null pointer sends ReadSystem to the general cut by ParseSystemText. Otherwise it points
    // into tested, which must outlive this call.
    return ReadSystem(record, text, tested.marked ? &tested.scan.marks : nullptr);
}

}  // namespace

int CheckSystem(std::string_view candidate, std::string_view installed, int mode, Trace* trace) noexcept {
    // The only use of mode. This comes before any byte test, so with nothing installed the
    // candidate's bytes are not looked at here.
    if (installed.empty()) return NothingInstalled(mode, trace);
    // The order of the delimiters matters: ReadSystem takes marks[0] as "&" and marks[1] as the
    // space.
    const auto candidateTested = TestAndMark<kSystemBytes, '&', ' '>(candidate);
    if (candidateTested.firstOutside != std::string_view::npos)
        return Outside(trace, "candidate", candidate, candidateTested.firstOutside);
    // Both texts pass the byte test before either is parsed, so a refused byte here is reported
    // ahead of a candidate such as "&&" that cannot be parsed.
    const auto installedTested = TestAndMark<kSystemBytes, '&', ' '>(installed);
    if (installedTested.firstOutside != std::string_view::npos)
        return Outside(trace, "installed text", installed, installedTested.firstOutside);

    SystemRecord candidateRecord;
    SystemRecord installedRecord;
    Note(trace, "parsing the candidate ", Quoted{candidate});
    if (const ParseStatus s = Parse(candidateRecord, candidate, candidateTested); s != ParseStatus::kRead)
        return NotRead(trace, s, 0);
    Describe(trace, Whose{"candidate"}, candidateRecord);
    Note(trace, "parsing the installed text ", Quoted{installed});
    // The installed text's own requirement is parsed too, so a malformed one ends the check here
    // although its values are never compared.
    if (const ParseStatus s = Parse(installedRecord, installed, installedTested); s != ParseStatus::kRead)
        return NotRead(trace, s, 0);
    Describe(trace, Whose{"installed"}, installedRecord);

    const int candidateValue = DigitValue(candidateRecord.version);
    const int requiredValue = DigitValue(candidateRecord.requiredVersion);
    const int installedValue = DigitValue(installedRecord.version);

    // Tested before the versions: candidate "A 5&B 3" against installed "C 9" is not applicable,
    // not a skip. A required value of 0 turns off the name test as well.
    if (requiredValue > 0 && !candidateRecord.requiredName.empty() &&
        !SameText(candidateRecord.requiredName, installedRecord.name))
        return Verdict(trace, RESULT_NOT_APPLICABLE, "required name ",
                       Quoted{candidateRecord.requiredName}, " differs from the installed name ",
                       Quoted{installedRecord.name}, ": no version is compared");
    // Equal versions skip too, and a skip wins over an unmet required version: candidate 5
    // requiring 9 against installed 5 ends here.
    if (candidateValue <= installedValue)
        return Verdict(trace, RESULT_SKIP, "candidate version ", candidateValue,
                       " is not greater than the installed ", installedValue, ", so no required version is tested");
    // Candidate 7 requiring 6 stops here against installed 5; requiring 5 it would pass, since the
    // installed version may equal the required one.
    if (requiredValue > 0 && requiredValue > installedValue)
        return Verdict(trace, RESULT_NOT_APPLICABLE, "candidate version ", candidateValue,
                       " is greater than the installed ", installedValue, ", but required version ", requiredValue,
                       " is greater than the installed ", installedValue);
    return Verdict(trace, RESULT_APPLY, "candidate version ", candidateValue,
                   " is greater than the installed ", installedValue, " and the requirement is met");
}

}  // namespace brimsel
