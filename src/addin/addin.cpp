// ADD-IN: the text format, the allowed bytes, and the decision: the first entry that matches by name decides
// by version, then by requirement.
#include "addin/addin.h"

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
// main part (the first) at "-" into head pieces, name and version. The requirement is read first. A main part
// with fewer than two head pieces reads as no name and version "0"; one whose name or version piece is
// empty is malformed.
constexpr ParseStatus ParseAddinPieces(AddinRecord& record, const LeadingPieces<2>& parts,
                                       const LeadingPieces<2>& words, const LeadingPieces<2>& headPieces) noexcept {
    if (!AssignRequirement(parts.count >= 2, words, record.requiredName, record.requiredVersion))
        return ParseStatus::kRequirementOnlySpaces;
    if (parts.count == 0) return ParseStatus::kOnlyAmpersands;
    record.name = kEmptyText;
    record.version = kEmptyText;
    if (headPieces.count <= 1) {
        record.version = kZeroText;
        return ParseStatus::kRead;
    }
    if (headPieces.piece[0].empty()) return ParseStatus::kEmptyName;
    if (headPieces.piece[1].empty()) return ParseStatus::kEmptyVersion;
    record.name = headPieces.piece[0];
    record.version = headPieces.piece[1];
    return ParseStatus::kRead;
}

// The plain shape (each level cut at no delimiter, or at one with bytes on both sides) straight off the
// marks; any other shape by the rules.
[[gnu::always_inline]] inline ParseStatus ParseMarked(AddinRecord& record, std::string_view text,
                                                      const AddinMarks& marks) noexcept {
    const std::size_t size = text.size();
    std::size_t amp = 0;
    std::size_t space = 0;
    std::size_t dash = 0;
    if (PlainRequirementCut(marks[0], marks[1], size, amp, space) && PlainCut(marks[2], amp, dash)) [[likely]]
        return ParseAddinPieces(record, PlainPieces(text, 0, amp, size),
                                amp == size ? LeadingPieces<2>{} : PlainPieces(text, amp + 1, space, size),
                                PlainPieces(text, 0, dash, amp));
    return ParseAddinText(record, text);
}

// The bytes of a candidate: ASCII letters and digits, "-", "&", " " and "."; the installed list adds ",".
constexpr ByteSet kAddinBytes("-& .");
constexpr ByteSet kAddinListBytes("-& .,");

using AddinEntries = ListEntries<kAddinListBytes, '&', ' ', '-'>;

// A text that fits a window from its marks, a longer one by the rules.
[[gnu::always_inline]] inline ParseStatus Read(AddinRecord& record, std::string_view text,
                                               const AddinMarks* marks) noexcept {
    return marks != nullptr ? ParseMarked(record, text, *marks) : ParseAddinText(record, text);
}

// The first matching entry's verdict: not newer skips; newer applies in update-check mode and, in install
// mode, when the entry's own required version meets the candidate's.
template <bool Traced>
int Decide(const AddinRecord& candidate, const AddinRecord& entry, std::size_t position, int requiredValue,
           Mode mode, Trace* given, Reported<Traced> reported) noexcept {
    Trace* const trace = Traced ? given : nullptr;
    const Versions versions{ValueOf<Traced>(reported.candidate.version, candidate.version),
                            ValueOf<Traced>(reported.entry.version, entry.version)};
    if (versions.held >= versions.candidate)
        return Answer(trace, RESULT_SKIP, Rule::kAddinNotNewer, versions, AtEntry{position});
    if (mode == Mode::kUpdateCheck)
        return Answer(trace, RESULT_APPLY, Rule::kAddinNewerUpdateCheck, versions, AtEntry{position});
    const RequirementCheck met =
        TestRequirement(requiredValue, ValueOf<Traced>(reported.entry.required, entry.requiredVersion), position);
    return Answer(trace, met.result, Rule::kAddinNewer, versions, met);
}

}  // namespace

ParseStatus ParseAddinText(AddinRecord& record, std::string_view text) noexcept {
    const auto parts = FirstTwo(text, '&');
    const auto headPieces = parts.count >= 1 ? FirstTwo(parts.piece[0], '-') : LeadingPieces<2>{};
    return ParseAddinPieces(record, parts, RequirementWords(parts), headPieces);
}

ParseStatus ParseAddinText(AddinRecord& record, std::string_view text, const AddinMarks& marks) noexcept {
    return ParseMarked(record, text, marks);
}

namespace {

// The walk: entries in order up to the first whose name is empty or equals the candidate's; entries behind
// it are not read, but their bytes are tested.
template <bool Traced>
[[gnu::always_inline]] inline int Check(std::string_view candidate, std::string_view installed, Mode mode,
                                        Trace* given) noexcept {
    Trace* const trace = Traced ? given : nullptr;
    const auto tested = TestAndMark<kAddinBytes, '&', ' ', '-'>(candidate);
    if (tested.firstOutside != std::string_view::npos)
        return Answer(trace, RESULT_INVALID, Rule::kByteOutside,
                      ByteRefused{TextRole::kCandidate, candidate, tested.firstOutside});
    WalkAhead<Traced, AddinEntries> ahead(installed);
    if (TracedListRefused(trace, installed, ahead)) return RESULT_INVALID;
    AddinRecord candidateRecord;
    const ParseStatus candidateRead = Read(candidateRecord, candidate, tested.marked ? &tested.scan.marks : nullptr);
    const ReadValues candidateValues =
        TellRead(trace, TextRole::kCandidate, 0, candidate, candidate, candidateRead, candidateRecord);
    if (candidateRead != ParseStatus::kRead) return NotRead(trace, TextRole::kCandidate, 0, candidateRead);
    const int requiredValue = ValueOf<Traced>(candidateValues.required, candidateRecord.requiredVersion);

    AddinEntries entries(installed);
    ahead.Resume(entries);
    AddinEntries::Entry listed{};
    std::size_t position = 0;
    // Holds the last entry read when none matches, and required version 0 before any is.
    AddinRecord entry;
    ReadValues entryValues;  // as the trace reported them, of the last entry read
    for (;;) {
        const ListStep step = entries.Next(listed);
        if (step == ListStep::kOutside) return RefusedList<kAddinListBytes>(trace, installed);
        if (step == ListStep::kEnd) break;
        ++position;
        // The one field that a parse may leave unassigned, so that each entry reads as a new record.
        entry.requiredName = {};
        const ParseStatus entryRead = Read(entry, listed.text, MarksOf(listed));
        entryValues = TellRead(trace, TextRole::kEntry, position, installed, listed.text, entryRead, entry);
        if (entryRead != ParseStatus::kRead) return NotRead(trace, TextRole::kEntry, position, entryRead);
        if (!entry.name.empty() && !SameText(entry.name, candidateRecord.name)) continue;
        if (!entries.RestHoldsAll()) return RefusedList<kAddinListBytes>(trace, installed);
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
int CheckAddin(std::string_view candidate, std::string_view installed, Mode mode, Trace* trace) noexcept {
    if constexpr (kTraced) {
        if (trace != nullptr) return CheckTraced(candidate, installed, mode, trace);
    }
    return Check<false>(candidate, installed, mode, nullptr);
}

}  // namespace brimsel
