// WalkList: the walk over an installed list that OPTION and ADD-IN share.
#pragma once

#include <cstddef>
#include <string_view>

#include "brimsel.h"
#include "shared/describe.h"
#include "shared/mode.h"
#include "shared/not_read.h"
#include "shared/parse_status.h"
#include "shared/requirement_test.h"
#include "shared/trace.h"
#include "text/byte_scan.h"
#include "text/digit_value.h"
#include "text/marked_list.h"
#include "text/split_text.h"

namespace brimsel {

// RESULT_INVALID for a list with a byte outside its set, naming the first such byte.
template <class List>
int OutsideList(std::string_view installed, std::string_view kindName, Trace* trace) noexcept {
    if (trace == nullptr) return RESULT_INVALID;
    return Verdict(trace, RESULT_INVALID, "the installed list holds ", ByteAt{installed, FirstOutside<List::kSet>(installed)},
                   ", outside the ", kindName, " list set");
}

namespace list_walk_detail {
[[gnu::noinline, gnu::cold]] inline void NoteDecides(Trace& trace, std::string_view installed, std::size_t position,
                                                     std::string_view text, bool nameless) noexcept {
    Note(&trace, "entry ", position, " decides");
    if (!nameless) return;
    // The entries behind begin past the entry's ","; the sink counts them as SplitText would.
    const auto behind = static_cast<std::size_t>(text.data() - installed.data()) + text.size() + 1;
    Note(&trace, Labeled{"entry ", position}, " ", Quoted{text}, " ", NamelessDecides{installed, behind});
}

// The last entry is found again here, so that the walk keeps nothing for the trace.
[[gnu::noinline, gnu::cold]] inline void NoteNoMatch(Trace& trace, std::string_view installed, std::size_t last) noexcept {
    if (last == 0) return Note(&trace, "no entry matches: the list has no entries");
    std::string_view text;
    for (const std::string_view entry : SplitText(installed, ",")) text = entry;
    Note(&trace, "no entry matches; the last entry read is entry ", last, " ", Quoted{text});
}
}  // namespace list_walk_detail

// The trace's line for the entry that decides, and, for a nameless one, what it hides.
[[gnu::always_inline]] inline void NoteDecides(Trace* trace, std::string_view installed, std::size_t position,
                                               std::string_view text, bool nameless) noexcept {
    if (trace != nullptr) [[unlikely]]
        list_walk_detail::NoteDecides(*trace, installed, position, text, nameless);
}

// No entry matches: update-check mode skips; install mode tests the candidate's required value against
// the required version of entry `last`, the last one ("0" and 0 with no entries).
[[gnu::always_inline]] inline int NoMatch(int requiredValue, std::string_view lastRequiredVersion, std::size_t last,
                                          int mode, Trace* trace) noexcept {
    if (mode != kInstallMode)
        return Verdict(trace, RESULT_SKIP, "no entry matches, update-check mode", kNothingTested);
    return RequirementTest(requiredValue, DigitValue(lastRequiredVersion), last, trace,
                           "no entry matches, so no version is compared, and ");
}

// Walks the entries in the order SplitText gives, reading each into record by Read(record, text, marks or
// null), until stops(record) says an entry ends the walk; answer(record, position, text) then gives the
// result, once the bytes of the entries behind have been tested, so that a byte outside the set anywhere
// answers RESULT_INVALID first. When no entry stops the walk, none(requiredVersion, last) answers from
// the required version of entry `last`, the last one ("0" and 0 with no entries). Every parse sets each
// field but requiredName, which is cleared before it.
// Inlined into each kind's check, which the compiler would otherwise call once the walk grows.
template <class List, auto Read, class Record, class Stops, class Answer, class None>
[[gnu::always_inline]] inline int WalkList(std::string_view installed, std::string_view kindName, Trace* trace,
                                           Record& record, Stops stops, Answer answer, None none) noexcept {
    std::string_view lastRequiredVersion = "0";
    std::size_t position = 0;
    List list(installed);
    typename List::Entry entry{};
    for (;;) {
        const ListStep step = list.Next(entry);
        if (step == ListStep::kEnd) break;
        if (step == ListStep::kOutside) return OutsideList<List>(installed, kindName, trace);
        ++position;
        record.requiredName = {};
        Note(trace, "parsing entry ", position, " ", Quoted{entry.text});
        if (const ParseStatus parsed = Read(record, entry.text, entry.marked ? &entry.marks : nullptr);
            parsed != ParseStatus::kRead)
            return NotRead(trace, parsed, position);
        Describe(trace, Whose{"entry ", position}, record);
        lastRequiredVersion = record.requiredVersion;
        if (!stops(record)) continue;
        if (!list.RestHoldsAll()) return OutsideList<List>(installed, kindName, trace);
        return answer(record, position, entry.text);
    }
    if (trace != nullptr) [[unlikely]]
        list_walk_detail::NoteNoMatch(*trace, installed, position);
    return none(lastRequiredVersion, position);
}

}  // namespace brimsel
