// ListWalk: an installed list's entries one by one, for a kind's own loop; it calls nothing of the kind.
#pragma once

#include <cstddef>
#include <string_view>

#include "brimsel.h"
#include "shared/trace.h"
#include "text/byte_scan.h"
#include "text/byte_set.h"
#include "text/marked_list.h"
#include "text/slice.h"
#include "text/split_text.h"

namespace brimsel {

// The entries come in the order of SplitText(list, ","), each with the marks of the Inner delimiters when it
// fits a window. Bytes are tested against the set as the walk reaches them; at the entry that decides, the
// kind asks RestHoldsAll, so that a byte outside the set anywhere in the list answers first.
template <const ByteSet& Set, char... Inner>
class ListWalk {
    using List = MarkedList<Set, ',', Inner...>;

public:
    using Marks = typename List::Marks;

    explicit ListWalk(std::string_view list) noexcept : list_(list), entries_(list) {}

    // Steps to the next entry: false at the end of the list, or at a byte outside the set (MetOutside).
    [[gnu::always_inline]] bool Next() noexcept {
        step_ = entries_.Next(entry_);
        if (step_ != ListStep::kEntry) return false;
        ++position_;
        return true;
    }

    // The entry stepped to last, and its position from 1; after the walk, the last entry (0: none).
    std::string_view Text() const noexcept { return entry_.text; }
    std::size_t Position() const noexcept { return position_; }
    // Its marks, or null for an entry longer than a window, which the kind cuts another way.
    const Marks* MarksOf() const noexcept { return entry_.marked ? &entry_.marks : nullptr; }

    bool MetOutside() const noexcept { return step_ == ListStep::kOutside; }
    bool RestHoldsAll() const noexcept { return entries_.RestHoldsAll(); }

    // RESULT_INVALID for the list's byte outside the set.
    int Refused(Trace* trace) const noexcept {
        if (!kTraced || trace == nullptr) return RESULT_INVALID;
        return Answer(trace, RESULT_INVALID, Rule::kByteOutside,
                      ByteRefused{TextRole::kList, list_, FirstOutside<Set>(list_)});
    }

    // Reports how the entry read.
    template <class Record>
    [[gnu::always_inline]] void TellRead(Trace* trace, ParseStatus status, const Record& record) const noexcept {
        brimsel::TellRead(trace, TextRole::kEntry, position_, list_, entry_.text, status, record);
    }

    // Reports that the entry decides; a nameless one, with the entries it hides.
    [[gnu::always_inline]] void TellDecides([[maybe_unused]] Trace* trace, [[maybe_unused]] bool nameless) const noexcept {
        if constexpr (kTraced) {
            if (trace != nullptr) [[unlikely]]
                TellDecidesTo(*trace, nameless);
        }
    }

    // Reports that no entry decides, with the last one read.
    [[gnu::always_inline]] void TellNoneDecides([[maybe_unused]] Trace* trace) const noexcept {
        if constexpr (kTraced) {
            if (trace != nullptr) [[unlikely]]
                trace->NoneDecides(TracedNoDecision{position_, position_ == 0 ? std::string_view() : entry_.text});
        }
    }

private:
    [[gnu::noinline, gnu::cold]] void TellDecidesTo(Trace& trace, bool nameless) const noexcept {
        TracedDecision decision{position_, entry_.text, nameless, 0, 0};
        // The entries behind begin past the entry's ","; counted as SplitText cuts them.
        const std::size_t end = static_cast<std::size_t>(entry_.text.data() - list_.data()) + entry_.text.size();
        decision.hiddenFrom = end < list_.size() ? end + 1 : list_.size();
        const std::string_view rest = Slice(list_, decision.hiddenFrom, list_.size());
        if (!rest.empty())
            for ([[maybe_unused]] const std::string_view entry : SplitText(rest, ",")) ++decision.hidden;
        trace.Decides(decision);
    }

    std::string_view list_;
    List entries_;
    typename List::Entry entry_{};
    ListStep step_ = ListStep::kEntry;
    std::size_t position_ = 0;
};

}  // namespace brimsel
