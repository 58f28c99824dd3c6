// SplitText: a lazy view of the pieces of a text cut at delimiter bytes.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "text/byte_scan.h"

namespace brimsel {

// The first N pieces of a split; piece[i] holds a piece only for i < count.
template <std::size_t N>
struct LeadingPieces {
    std::array<std::string_view, N> piece{};
    std::size_t count = 0;
};

// The pieces of a text cut at every delimiter, trailing empty pieces dropped; a text with no
// delimiter is one piece, even when empty. The pieces are views into the text, made on demand.
class SplitPieces {
public:
    SplitPieces(std::string_view text, std::string_view delimiters) noexcept : delimiters_(delimiters) {
        // Trailing delimiters only end empty pieces, so one backward look replaces a forward scan.
        std::size_t end = text.size();
        while (end > 0 && IsDelimiter(text[end - 1])) --end;
        if (end == 0 && !text.empty()) {
            any_ = false;
            return;
        }
        body_ = std::string_view(text.data(), end);
    }

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string_view*;
        using reference = std::string_view;

        iterator() = default;
        iterator(const SplitPieces* owner, std::string_view rest) noexcept : owner_(owner), rest_(rest) {
            Cut();
        }

        std::string_view operator*() const noexcept { return piece_; }
        iterator& operator++() noexcept {
            if (cut_ == std::string_view::npos) {
                owner_ = nullptr;
            } else {
                rest_.remove_prefix(cut_ + 1);
                Cut();
            }
            return *this;
        }
        iterator operator++(int) noexcept {
            iterator old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const iterator& a, const iterator& b) noexcept {
            return a.owner_ == b.owner_ && (a.owner_ == nullptr || a.rest_.data() == b.rest_.data());
        }

    private:
        void Cut() noexcept {
            cut_ = owner_->FindDelimiter(rest_);
            piece_ = std::string_view(rest_.data(), cut_ == std::string_view::npos ? rest_.size() : cut_);
        }

        const SplitPieces* owner_ = nullptr;
        std::string_view rest_;
        std::string_view piece_;
        std::size_t cut_ = std::string_view::npos;
    };

    iterator begin() const noexcept { return any_ ? iterator(this, body_) : iterator(); }
    iterator end() const noexcept { return iterator(); }
    bool empty() const noexcept { return !any_; }

    template <std::size_t N>
    LeadingPieces<N> Leading() const noexcept {
        LeadingPieces<N> out;
        if (!any_) return out;
        std::string_view rest = body_;
        while (out.count < N) {
            const std::size_t cut = FindDelimiter(rest);
            if (cut == std::string_view::npos) {
                out.piece[out.count++] = rest;
                break;
            }
            out.piece[out.count++] = std::string_view(rest.data(), cut);
            rest.remove_prefix(cut + 1);
        }
        return out;
    }

private:
    bool IsDelimiter(char c) const noexcept {
        for (const char d : delimiters_)
            if (c == d) return true;
        return false;
    }

    std::size_t FindDelimiter(std::string_view text) const noexcept {
        if (delimiters_.size() == 1) return FindByte(text, delimiters_.front());
        for (std::size_t i = 0; i < text.size(); ++i)
            if (IsDelimiter(text[i])) return i;
        return std::string_view::npos;
    }

    std::string_view delimiters_;
    std::string_view body_;
    bool any_ = true;
};

inline SplitPieces SplitText(std::string_view text, std::string_view delimiters) noexcept {
    return SplitPieces(text, delimiters);
}

// The first two pieces of a text cut at one delimiter byte.
inline LeadingPieces<2> FirstTwo(std::string_view text, char delimiter) noexcept {
    return SplitText(text, std::string_view(&delimiter, 1)).Leading<2>();
}

}  // namespace brimsel
