// The walk over an installed list: its entries one by one for a kind's own loop, and what the walk reports.
#pragma once

#include <cstddef>
#include <string_view>

#include "brimsel.h"
#include "shared/trace.h"
#include "shared/trace_read.h"
#include "text/byte_scan.h"
#include "text/byte_set.h"
#include "text/marked_list.h"
#include "text/slice.h"
#include "text/split_text.h"

namespace brimsel {

// The entries in the order of SplitText(list, ","), each with the marks of the Inner delimiters when it fits a
// window. Bytes are tested against the set as the walk reaches them: Next answers kOutside at the first byte
// outside it, and at the entry that decides the kind asks RestHoldsAll, so that such a byte anywhere in the
// list answers first. The kind keeps the entry and its position in locals of its own loop, where the compiler
// keeps them in registers.
template <const ByteSet& Set, char... Inner>
using ListEntries = MarkedList<Set, ',', Inner...>;

// An entry's marks, or null for an entry longer than a window, which the kind cuts another way.
template <class Entry>
[[gnu::always_inline]] inline const auto* MarksOf(const Entry& entry) noexcept {
    return entry.marked ? &entry.marks : nullptr;
}

// RESULT_INVALID for a list with a byte outside its set, the first such byte reported.
template <const ByteSet& Set>
[[gnu::always_inline]] inline int RefusedList([[maybe_unused]] Trace* trace, [[maybe_unused]] std::string_view list) noexcept {
    if constexpr (kTraced) {
        if (trace != nullptr) [[unlikely]]
            return Answer(trace, RESULT_INVALID, Rule::kByteOutside,
                          ByteRefused{TextRole::kList, list, FirstOutside<Set>(list)});
    }
    return RESULT_INVALID;
}

// The walk of a traced call, begun before the candidate is read to test the whole list; an untraced call holds
// none, and begins its walk where it reads the list.
template <bool Traced, class Entries>
struct WalkAhead {
    [[gnu::always_inline]] explicit WalkAhead(std::string_view list) noexcept : entries(list) {}
    // The walk goes on from the window that the test scanned, so that a list of one window is scanned once.
    [[gnu::always_inline]] void Resume(Entries& walk) const noexcept { walk = entries; }
    Entries entries;
};
template <class Entries>
struct WalkAhead<false, Entries> {
    [[gnu::always_inline]] explicit WalkAhead(std::string_view) noexcept {}
    [[gnu::always_inline]] void Resume(Entries&) const noexcept {}
};

// A traced call tests the whole list before it reads the candidate, in the order of the rules, so that it
// reports the same first failure whatever the window; the untraced walk tests bytes as it reaches them, which
// answers the same. True when the list was refused, and reported.
template <bool Traced, class Entries>
[[gnu::always_inline]] inline bool TracedListRefused([[maybe_unused]] Trace* trace,
                                                     [[maybe_unused]] std::string_view list,
                                                     [[maybe_unused]] WalkAhead<Traced, Entries>& ahead) noexcept {
    if constexpr (kTraced && Traced) {
        if (trace != nullptr) [[unlikely]]
            if (!ahead.entries.HoldsAllAhead()) {
                RefusedList<Entries::kSet>(trace, list);
                return true;
            }
    }
    return false;
}

namespace list_walk_detail {
[[gnu::noinline]] inline void TellDecides(Trace& trace, std::string_view list, std::string_view text,
                                          std::size_t position, bool nameless) noexcept {
    // Written where the trace keeps it, as the answer is.
    TracedDecision& decision = trace.DecisionRoom();
    decision = TracedDecision{position, text, nameless, 0, 0};
    // The entries behind begin past the entry's ","; counted as SplitText cuts them.
    const std::size_t end = static_cast<std::size_t>(text.data() - list.data()) + text.size();
    decision.hiddenFrom = end < list.size() ? end + 1 : list.size();
    const std::string_view rest = Slice(list, decision.hiddenFrom, list.size());
    if (!rest.empty())
        for ([[maybe_unused]] const std::string_view entry : SplitText(rest, ",")) ++decision.hidden;
    trace.Decides(decision);
}
}  // namespace list_walk_detail

// Reports that entry `position`, text, decides; a nameless one, with the entries it hides.
[[gnu::always_inline]] inline void TellDecides([[maybe_unused]] Trace* trace, [[maybe_unused]] std::string_view list,
                                               [[maybe_unused]] std::string_view text,
                                               [[maybe_unused]] std::size_t position,
                                               [[maybe_unused]] bool nameless) noexcept {
    if constexpr (kTraced) {
        if (trace != nullptr) [[unlikely]]
            list_walk_detail::TellDecides(*trace, list, text, position, nameless);
    }
}

// Reports that no entry decides, with the last one read (position 0: the list has none).
[[gnu::always_inline]] inline void TellNoneDecides([[maybe_unused]] Trace* trace, [[maybe_unused]] std::size_t last,
                                                   [[maybe_unused]] std::string_view lastText) noexcept {
    if constexpr (kTraced) {
        if (trace != nullptr) [[unlikely]]
            trace->NoneDecides(TracedNoDecision{last, last == 0 ? std::string_view() : lastText});
    }
}

}  // namespace brimsel
