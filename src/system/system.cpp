// SYSTEM: the text format, the allowed bytes, and the decision: required name, then newer, then required version.
#include "system/system.h"

#include <cstddef>

#include "brimsel.h"
#include "shared/fields.h"
#include "shared/trace.h"
#include "shared/trace_read.h"
#include "text/byte_set.h"
#include "text/plain_cut.h"
#include "text/same_text.h"
#include "text/split_text.h"
#include "text/tested_text.h"

namespace brimsel {
namespace {

// The format: the text cut at "&" into parts, the first (main) and second (requirement) part each cut at
// " " into tokens; two or more tokens are name and version, one is the version alone. Further parts and
// tokens are ignored. The main part is read before the requirement.
constexpr ParseStatus ParseSystemPieces(SystemRecord& record, const LeadingPieces<2>& parts,
                                        const LeadingPieces<2>& mainTokens,
                                        const LeadingPieces<2>& requiredTokens) noexcept {
    if (parts.count == 0) return ParseStatus::kOnlyAmpersands;
    if (!AssignPair(mainTokens, record.name, record.version)) return ParseStatus::kMainOnlySpaces;
    if (!AssignRequirement(parts.count >= 2, requiredTokens, record.requiredName, record.requiredVersion))
        return ParseStatus::kRequirementOnlySpaces;
    return ParseStatus::kRead;
}

// The plain shape (each level cut at no delimiter, or at one with bytes on both sides) straight off the
// marks; any other shape by the rules.
[[gnu::always_inline]] inline ParseStatus ParseMarked(SystemRecord& record, std::string_view text,
                                                      const SystemMarks& marks) noexcept {
    const std::size_t size = text.size();
    std::size_t amp = 0;
    std::size_t space = 0;
    std::size_t requiredSpace = 0;
    if (size > 0 && PlainCutToEnd(marks[0], 0, size, amp) && PlainCut(marks[1], amp, space) &&
        (amp == size || PlainCutToEnd(marks[1], amp + 1, size, requiredSpace))) [[likely]]
        return ParseSystemPieces(record, PlainPieces(text, 0, amp, size), PlainPieces(text, 0, space, amp),
                                 amp == size ? LeadingPieces<2>{} : PlainPieces(text, amp + 1, requiredSpace, size));
    return ParseSystemText(record, text);
}

// The bytes both texts may hold: ASCII letters and digits, the space, "&", "-", "." and "=".
constexpr ByteSet kSystemBytes(" &-.=");

using SystemTested = TestedText<2>;

[[gnu::always_inline]] inline SystemTested TestSystemText(std::string_view text) noexcept {
    return TestAndMark<kSystemBytes, '&', ' '>(text);
}

// A text that fits a window from the marks of its byte test, a longer one by the rules.
[[gnu::always_inline]] inline ParseStatus Read(SystemRecord& record, std::string_view text,
                                               const SystemTested& tested) noexcept {
    return tested.marked ? ParseMarked(record, text, tested.scan.marks) : ParseSystemText(record, text);
}

}  // namespace

ParseStatus ParseSystemText(SystemRecord& record, std::string_view text) noexcept {
    const auto parts = FirstTwo(text, '&');
    const auto mainTokens = parts.count >= 1 ? FirstTwo(parts.piece[0], ' ') : LeadingPieces<2>{};
    return ParseSystemPieces(record, parts, mainTokens, RequirementWords(parts));
}

ParseStatus ParseSystemText(SystemRecord& record, std::string_view text, const SystemMarks& marks) noexcept {
    return ParseMarked(record, text, marks);
}

namespace {

// The decision. Once something is installed both modes answer alike; the installed text's requirement is
// read but never compared.
template <bool Traced>
[[gnu::always_inline]] inline int Check(std::string_view candidate, std::string_view installed, Mode,
                                        Trace* given) noexcept {
    Trace* const trace = Traced ? given : nullptr;
    const SystemTested candidateTested = TestSystemText(candidate);
    if (candidateTested.firstOutside != std::string_view::npos)
        return Answer(trace, RESULT_INVALID, Rule::kByteOutside,
                      ByteRefused{TextRole::kCandidate, candidate, candidateTested.firstOutside});
    const SystemTested installedTested = TestSystemText(installed);
    if (installedTested.firstOutside != std::string_view::npos)
        return Answer(trace, RESULT_INVALID, Rule::kByteOutside,
                      ByteRefused{TextRole::kInstalled, installed, installedTested.firstOutside});

    SystemRecord candidateRecord;
    const ParseStatus candidateRead = Read(candidateRecord, candidate, candidateTested);
    const ReadValues candidateValues =
        TellRead(trace, TextRole::kCandidate, 0, candidate, candidate, candidateRead, candidateRecord);
    if (candidateRead != ParseStatus::kRead) return NotRead(trace, TextRole::kCandidate, 0, candidateRead);
    SystemRecord installedRecord;
    const ParseStatus installedRead = Read(installedRecord, installed, installedTested);
    const ReadValues installedValues =
        TellRead(trace, TextRole::kInstalled, 0, installed, installed, installedRead, installedRecord);
    if (installedRead != ParseStatus::kRead) return NotRead(trace, TextRole::kInstalled, 0, installedRead);

    const int candidateValue = ValueOf<Traced>(candidateValues.version, candidateRecord.version);
    const int requiredValue = ValueOf<Traced>(candidateValues.required, candidateRecord.requiredVersion);
    const int installedValue = ValueOf<Traced>(installedValues.version, installedRecord.version);
    const Versions versions{candidateValue, installedValue};

    // A required value of 0 switches off both requirement tests, the name's included.
    if (requiredValue > 0 && !candidateRecord.requiredName.empty() &&
        !SameText(candidateRecord.requiredName, installedRecord.name))
        return Answer(trace, RESULT_NOT_APPLICABLE, Rule::kSystemRequiredName,
                      Names{candidateRecord.requiredName, installedRecord.name});
    if (candidateValue <= installedValue) return Answer(trace, RESULT_SKIP, Rule::kSystemNotNewer, versions);
    if (requiredValue > 0 && requiredValue > installedValue)
        return Answer(trace, RESULT_NOT_APPLICABLE, Rule::kSystemRequiredVersion, versions, Required{requiredValue});
    return Answer(trace, RESULT_APPLY, Rule::kSystemNewer, versions);
}

}  // namespace

// Untraced calls of the tool's build take the code the shipped library has, with no report to test for.
int CheckSystem(std::string_view candidate, std::string_view installed, Mode mode, Trace* trace) noexcept {
    if constexpr (kTraced) {
        if (trace != nullptr) return Check<true>(candidate, installed, mode, trace);
    }
    return Check<false>(candidate, installed, mode, nullptr);
}

}  // namespace brimsel
