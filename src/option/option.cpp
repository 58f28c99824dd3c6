// OPTION: the text format, the allowed bytes, and the decision: the walk up to the deciding entry, and the
// verdict by the two states.
#include "option/option.h"

#include <cstddef>

#include "brimsel.h"
#include "shared/fields.h"
#include "shared/trace.h"
#include "shared/trace_read.h"
#include "shared/list_walk.h"
#include "shared/requirement_test.h"
#include "text/byte_set.h"
#include "text/plain_cut.h"
#include "text/same_text.h"
#include "text/split_text.h"
#include "text/tested_text.h"

namespace brimsel {
namespace {

// The format: the text cut at "&" into parts; the requirement part (the second) cut at " " into words, the
// main part (the first) at "=" into the head and the state word, the head at "-" into name and version.
// The requirement is read first, then the state, then the head. The option is on when there is no state
// word or it is exactly "ON". A head without a "-" reads as the name at version "0"; one whose name or
// version piece is empty is malformed.
constexpr ParseStatus ParseOptionPieces(OptionRecord& record, const LeadingPieces<2>& parts,
                                        const LeadingPieces<2>& words, const LeadingPieces<2>& mainPieces,
                                        const LeadingPieces<2>& headPieces) noexcept {
    if (!AssignRequirement(parts.count >= 2, words, record.requiredName, record.requiredVersion))
        return ParseStatus::kRequirementOnlySpaces;
    record.isOn = false;
    if (parts.count == 0) return ParseStatus::kOnlyAmpersands;
    if (mainPieces.count <= 1) {
        record.state = kOnText;
        record.isOn = true;
    } else {
        record.state = mainPieces.piece[1];
        record.isOn = record.state == "ON";
    }
    if (mainPieces.count == 0) return ParseStatus::kMainOnlyEquals;
    if (headPieces.count == 0) return ParseStatus::kHeadOnlyDashes;
    record.name = headPieces.piece[0];
    if (headPieces.count == 1) {
        record.version = kZeroText;
        return ParseStatus::kRead;
    }
    if (headPieces.piece[0].empty()) return ParseStatus::kEmptyName;
    if (headPieces.piece[1].empty()) return ParseStatus::kEmptyVersion;
    record.version = headPieces.piece[1];
    return ParseStatus::kRead;
}

// The plain shape (each level cut at no delimiter, or at one with bytes on both sides) straight off the
// marks; any other shape by the rules.
[[gnu::always_inline]] inline ParseStatus ParseMarked(OptionRecord& record, std::string_view text,
                                                      const OptionMarks& marks) noexcept {
    const std::size_t size = text.size();
    std::size_t amp = 0;
    std::size_t space = 0;
    std::size_t equals = 0;
    std::size_t dash = 0;
    if (PlainRequirementCut(marks[0], marks[1], size, amp, space) && PlainCut(marks[2], amp, equals) &&
        PlainCut(marks[3], equals, dash)) [[likely]]
        return ParseOptionPieces(record, PlainPieces(text, 0, amp, size),
                                 amp == size ? LeadingPieces<2>{} : PlainPieces(text, amp + 1, space, size),
                                 PlainPieces(text, 0, equals, amp), PlainPieces(text, 0, dash, equals));
    return ParseOptionText(record, text);
}

// The bytes of a candidate: ASCII letters and digits, "-", "=", "&", " " and "."; the installed list adds
// ",", so that a candidate names exactly one option.
constexpr ByteSet kOptionBytes("-=& .");
constexpr ByteSet kOptionListBytes("-=& .,");

using OptionEntries = ListEntries<kOptionListBytes, '&', ' ', '=', '-'>;

// A text that fits a window from its marks, a longer one by the rules.
[[gnu::always_inline]] inline ParseStatus Read(OptionRecord& record, std::string_view text,
                                               const OptionMarks* marks) noexcept {
    return marks != nullptr ? ParseMarked(record, text, *marks) : ParseOptionText(record, text);
}

// The verdict for the deciding entry, by the two states. Each value is read where a branch compares it:
// most branches compare two of the four.
template <bool Traced>
int Decide(const OptionRecord& candidate, const OptionRecord& entry, std::size_t position, int requiredValue,
           Mode mode, Trace* given, Reported<Traced> reported) noexcept {
    Trace* const trace = Traced ? given : nullptr;
    const AtEntry at{position};
    const auto versions = [&] {
        return Versions{ValueOf<Traced>(reported.candidate.version, candidate.version),
                        ValueOf<Traced>(reported.entry.version, entry.version)};
    };
    if (!candidate.isOn) {
        if (!entry.isOn) return Answer(trace, RESULT_SKIP, Rule::kOptionBothOff, at);
        if (mode == Mode::kUpdateCheck) return Answer(trace, RESULT_SKIP, Rule::kOptionOffUpdateCheck, at);
        // Switching the option off applies only at the version that is on.
        const Versions compared = versions();
        if (compared.held == compared.candidate)
            return Answer(trace, RESULT_APPLY, Rule::kOptionOffSameVersion, at, compared);
        return Answer(trace, RESULT_SKIP, Rule::kOptionOffOtherVersion, at, compared);
    }
    if (!entry.isOn) {
        if (mode == Mode::kUpdateCheck) return Answer(trace, RESULT_SKIP, Rule::kOptionEntryOffUpdateCheck, at);
        const RequirementCheck met = TestRequirement(
            requiredValue, ValueOf<Traced>(reported.entry.required, entry.requiredVersion), position);
        return Answer(trace, met.result, Rule::kOptionEntryOff, met);
    }
    if (mode == Mode::kUpdateCheck) {
        const Versions compared = versions();
        if (compared.candidate > compared.held)
            return Answer(trace, RESULT_APPLY, Rule::kOptionNewerUpdateCheck, at, compared);
        return Answer(trace, RESULT_SKIP, Rule::kOptionNotNewerUpdateCheck, at, compared);
    }
    if (entry.name.empty()) {
        const RequirementCheck met = TestRequirement(
            requiredValue, ValueOf<Traced>(reported.entry.required, entry.requiredVersion), position);
        return Answer(trace, met.result, Rule::kOptionNamelessOn, met);
    }
    // Install mode refuses a newer version of an option that is on.
    const Versions compared = versions();
    if (compared.candidate <= compared.held) return Answer(trace, RESULT_SKIP, Rule::kOptionNotNewer, at, compared);
    return Answer(trace, RESULT_NOT_APPLICABLE, Rule::kOptionNewerRefused, at, compared);
}

}  // namespace

ParseStatus ParseOptionText(OptionRecord& record, std::string_view text) noexcept {
    const auto parts = FirstTwo(text, '&');
    const auto mainPieces = parts.count >= 1 ? FirstTwo(parts.piece[0], '=') : LeadingPieces<2>{};
    const auto headPieces = mainPieces.count >= 1 ? FirstTwo(mainPieces.piece[0], '-') : LeadingPieces<2>{};
    return ParseOptionPieces(record, parts, RequirementWords(parts), mainPieces, headPieces);
}

ParseStatus ParseOptionText(OptionRecord& record, std::string_view text, const OptionMarks& marks) noexcept {
    return ParseMarked(record, text, marks);
}

namespace {

// The walk: entries in order. Each entry reached may refuse the candidate by its required name, in both
// modes; the first whose name is empty or equals the candidate's decides. Entries behind the one that
// answers are not read, but their bytes are tested.
template <bool Traced>
[[gnu::always_inline]] inline int Check(std::string_view candidate, std::string_view installed, Mode mode,
                                        Trace* given) noexcept {
    Trace* const trace = Traced ? given : nullptr;
    const auto tested = TestAndMark<kOptionBytes, '&', ' ', '=', '-'>(candidate);
    if (tested.firstOutside != std::string_view::npos)
        return Answer(trace, RESULT_INVALID, Rule::kByteOutside,
                      ByteRefused{TextRole::kCandidate, candidate, tested.firstOutside});
    WalkAhead<Traced, OptionEntries> ahead(installed);
    if (TracedListRefused(trace, installed, ahead)) return RESULT_INVALID;
    OptionRecord candidateRecord;
    const ParseStatus candidateRead = Read(candidateRecord, candidate, tested.marked ? &tested.scan.marks : nullptr);
    const ReadValues candidateValues =
        TellRead(trace, TextRole::kCandidate, 0, candidate, candidate, candidateRead, candidateRecord);
    if (candidateRead != ParseStatus::kRead) return NotRead(trace, TextRole::kCandidate, 0, candidateRead);
    const int requiredValue = ValueOf<Traced>(candidateValues.required, candidateRecord.requiredVersion);

    OptionEntries entries(installed);
    ahead.Resume(entries);
    OptionEntries::Entry listed{};
    std::size_t position = 0;
    // Holds the last entry read when none decides, and required version 0 before any is.
    OptionRecord entry;
    ReadValues entryValues;  // as the trace reported them, of the last entry read
    for (;;) {
        const ListStep step = entries.Next(listed);
        if (step == ListStep::kOutside) return RefusedList<kOptionListBytes>(trace, installed);
        if (step == ListStep::kEnd) break;
        ++position;
        // The one field that a parse may leave unassigned, so that each entry reads as a new record.
        entry.requiredName = {};
        const ParseStatus entryRead = Read(entry, listed.text, MarksOf(listed));
        entryValues = TellRead(trace, TextRole::kEntry, position, installed, listed.text, entryRead, entry);
        if (entryRead != ParseStatus::kRead) return NotRead(trace, TextRole::kEntry, position, entryRead);
        // An empty required name on the candidate's side differs from every other.
        if (requiredValue > 0 && !entry.requiredName.empty() &&
            !SameText(entry.requiredName, candidateRecord.requiredName)) {
            if (!entries.RestHoldsAll()) return RefusedList<kOptionListBytes>(trace, installed);
            return Answer(trace, RESULT_NOT_APPLICABLE, Rule::kOptionRequiredName, AtEntry{position},
                          Names{candidateRecord.requiredName, entry.requiredName});
        }
        if (!entry.name.empty() && !SameText(entry.name, candidateRecord.name)) continue;
        if (!entries.RestHoldsAll()) return RefusedList<kOptionListBytes>(trace, installed);
        TellDecides(trace, installed, listed.text, position, entry.name.empty());
        return Decide<Traced>(candidateRecord, entry, position, requiredValue, mode, trace,
                              ReportedOf<Traced>(candidateValues, entryValues));
    }
    TellNoneDecides(trace, position, listed.text);
    if (mode == Mode::kUpdateCheck) return Answer(trace, RESULT_SKIP, Rule::kNoEntryUpdateCheck, AtEntry{position});
    const RequirementCheck met =
        TestRequirement(requiredValue, ValueOf<Traced>(entryValues.required, entry.requiredVersion), position);
    return Answer(trace, met.result, Rule::kNoEntry, met);
}

// Out of line, so that the traced walk begun ahead leaves the untraced check's build alone; unused when shipped.
[[gnu::noinline, maybe_unused]] int CheckTraced(std::string_view candidate, std::string_view installed, Mode mode,
                                                Trace* trace) noexcept {
    return Check<true>(candidate, installed, mode, trace);
}

}  // namespace

// Untraced calls of the tool's build take the code the shipped library has, with no report to test for.
int CheckOption(std::string_view candidate, std::string_view installed, Mode mode, Trace* trace) noexcept {
    if constexpr (kTraced) {
        if (trace != nullptr) return CheckTraced(candidate, installed, mode, trace);
    }
    return Check<false>(candidate, installed, mode, nullptr);
}

}  // namespace brimsel
