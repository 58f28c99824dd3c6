// MarkedList: a list's entries in the order of SplitText, each with its delimiter marks, a window at a time.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/byte_scan.h"
#include "text/byte_set.h"
#include "text/mask.h"
#include "text/slice.h"
#include "text/text_marks.h"

namespace brimsel {

enum class ListStep {
    kEntry,    // the next entry was given
    kEnd,      // no entry is left, and every byte of the list is in the set
    kOutside,  // a byte of the list is outside the set
};

// Bytes are tested against the set as the walk reaches them; a walk that stops before kEnd tests
// the rest with RestHoldsAll.
template <const ByteSet& Set, char Separator, char... Inner>
class MarkedList {
public:
    using Marks = std::array<Mask, sizeof...(Inner)>;
    static constexpr const ByteSet& kSet = Set;

    struct Entry {
        std::string_view text;
        // Bit i of marks[k] says that text[i] is the k-th inner delimiter; set when marked.
        Marks marks;
        // False for an entry that does not fit in one window, which the caller cuts another way.
        bool marked;
    };

    explicit MarkedList(std::string_view list) noexcept : list_(list), end_(list.size()) {
        // Trailing separators only end empty pieces, which SplitText drops.
        while (end_ > 0 && list_[end_ - 1] == Separator) --end_;
    }

    [[gnu::always_inline]] ListStep Next(Entry& entry) noexcept {
        if (next_ >= end_) {
            if (!list_.empty() || next_ > 0) return RestHoldsAll() ? ListStep::kEnd : ListStep::kOutside;
            // An empty list is one empty entry.
            entry = Entry{list_, Marks{}, true};
            next_ = 1;
            return ListStep::kEntry;
        }
        const std::size_t index = next_ / kWindowBytes;
        const std::size_t shift = next_ % kWindowBytes;
        if (!ReachCurrent(index)) return ListStep::kOutside;
        // The marks of the window's bytes from next_ on, then of as many of the next window's as fill a mask.
        std::array<Mask, 1 + sizeof...(Inner)> view;
        for (std::size_t k = 0; k < view.size(); ++k) view[k] = current_.marks[k] >> shift;
        if (view[0] == 0 && WindowEnd(index) < list_.size()) {
            if (shift == 0) return NextLong(entry);
            if (!ReachFollowing()) return ListStep::kOutside;
            for (std::size_t k = 0; k < view.size(); ++k) view[k] |= following_.marks[k] << (kWindowBytes - shift);
            if (view[0] == 0 && next_ + kWindowBytes < list_.size()) return NextLong(entry);
        }
        // An entry that does not end within the view, at a separator or at the list's end, went to NextLong
        // above; the view holds at most a window of bytes from next_ on, so this one fits a window.
        const std::size_t size = view[0] == 0 ? end_ - next_ : static_cast<std::size_t>(std::countr_zero(view[0]));
        assert(size <= kWindowBytes);
        entry.text = Slice(list_, next_, next_ + size);
        for (std::size_t k = 0; k < entry.marks.size(); ++k) entry.marks[k] = view[k + 1] & LowBits(size);
        entry.marked = true;
        next_ += size + 1;
        return ListStep::kEntry;
    }

    // Whether every byte of the list is in the set, tested before the walk: the first window's marks are kept
    // for it, so that a list of one window is scanned once.
    bool HoldsAllAhead() noexcept {
        if (list_.empty()) return true;
        if (!ReachCurrent(0)) return false;
        return RestHoldsAll();
    }

    // Whether the bytes behind the ones tested so far are all in the set.
    bool RestHoldsAll() const noexcept { return tested_ >= list_.size() || HoldsAll<Set>(Slice(list_, tested_, list_.size())); }

private:
    static constexpr std::size_t kNone = ~std::size_t{0};
    // A window shorter than this, behind another, is scanned as the bytes that end the list; the window
    // before it holds the bytes that this reaches back over.
    static constexpr std::size_t kTailBlock = 16;
    static_assert(kTailBlock <= kWindowBytes);

    std::size_t WindowEnd(std::size_t index) const noexcept {
        const std::size_t end = (index + 1) * kWindowBytes;
        return end < list_.size() ? end : list_.size();
    }

    [[gnu::always_inline]] bool ReachCurrent(std::size_t index) noexcept {
        if (index == currentIndex_) return true;
        currentIndex_ = index;
        if (index == followingIndex_) {
            current_ = following_;
            return true;
        }
        return Mark(index, current_);
    }

    [[gnu::always_inline]] bool ReachFollowing() noexcept {
        if (followingIndex_ == currentIndex_ + 1) return true;
        followingIndex_ = currentIndex_ + 1;
        return Mark(followingIndex_, following_);
    }

    [[gnu::always_inline]] bool Mark(std::size_t index, TextMarks<1 + sizeof...(Inner)>& window) noexcept {
        const std::size_t start = index * kWindowBytes;
        const std::size_t end = WindowEnd(index);
        if (end - start == kWindowBytes) {
            // Apart from the others, so that the scan of a full window knows its size and tests none.
            window = MarkText<Set, Separator, Inner...>(Slice(list_, start, end));
        } else if (index > 0 && end - start < kTailBlock) {
            // One block load and a shift, where the scan of a short text would piece it together.
            window = MarkText<Set, Separator, Inner...>(Slice(list_, end - kTailBlock, end));
            const std::size_t drop = kTailBlock - (end - start);
            window.outside >>= drop;
            for (Mask& marks : window.marks) marks >>= drop;
        } else {
            window = MarkText<Set, Separator, Inner...>(Slice(list_, start, end));
        }
        if (end > tested_) tested_ = end;
        return window.outside == 0;
    }

    // An entry of a window's length or more, found and tested on its own.
    ListStep NextLong(Entry& entry) noexcept {
        const std::size_t found = FindByte(Slice(list_, next_, end_), Separator);
        const std::size_t size = found == std::string_view::npos ? end_ - next_ : found;
        const std::size_t through = next_ + size;
        if (through > tested_) {
            if (!HoldsAll<Set>(Slice(list_, tested_, through))) return ListStep::kOutside;
            tested_ = through;
        }
        entry.text = Slice(list_, next_, next_ + size);
        entry.marked = false;
        next_ = through + 1;
        return ListStep::kEntry;
    }

    std::string_view list_;
    std::size_t end_;
    std::size_t next_ = 0;
    std::size_t tested_ = 0;
    std::size_t currentIndex_ = kNone;
    std::size_t followingIndex_ = kNone;
    TextMarks<1 + sizeof...(Inner)> current_;
    TextMarks<1 + sizeof...(Inner)> following_;
};

}  // namespace brimsel
