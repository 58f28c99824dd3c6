// SplitText: a lazy view of the pieces of a text cut at delimiter bytes.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace brimsel {

[[noreturn]] void RaiseOutOfRange(const char* why);

// The first N pieces of a split, read by bounds-tested index.
template <std::size_t N>
struct LeadingPieces {
    std::array<std::string_view, N> piece{};
    std::size_t count = 0;

    std::string_view at(std::size_t index, const char* why = "piece index past the end") const {
        if (index >= count) RaiseOutOfRange(why);
        return piece[index];
    }
};

// The pieces of a text cut at every delimiter, trailing empty pieces dropped; a text with no
// delimiter is one piece, even when empty. Pieces are views into the text, made on demand.
class Pieces {
public:
    Pieces(std::string_view text, std::string_view delimiters) noexcept : delimiters_(delimiters) {
        if (delimiters.empty() || FindDelimiter(text) == std::string_view::npos) {
            body_ = text;
            return;
        }
        const std::size_t last = text.find_last_not_of(delimiters);
        if (last == std::string_view::npos) {
            any_ = false;
            return;
        }
        body_ = text.substr(0, last + 1);
    }

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string_view*;
        using reference = std::string_view;

        iterator() = default;
        iterator(const Pieces* owner, std::string_view rest) noexcept : owner_(owner), rest_(rest) {
            Cut();
        }

        std::string_view operator*() const noexcept { return piece_; }
        iterator& operator++() noexcept {
            if (cut_ == std::string_view::npos) {
                owner_ = nullptr;
            } else {
                rest_ = rest_.substr(cut_ + 1);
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
            piece_ = rest_.substr(0, cut_);
        }

        const Pieces* owner_ = nullptr;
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
        for (auto it = begin(); it != end() && out.count < N; ++it) out.piece[out.count++] = *it;
        return out;
    }

private:
    std::size_t FindDelimiter(std::string_view text) const noexcept {
        return delimiters_.size() == 1 ? text.find(delimiters_.front()) : text.find_first_of(delimiters_);
    }

    std::string_view delimiters_;
    std::string_view body_;
    bool any_ = true;
};

inline Pieces SplitText(std::string_view text, std::string_view delimiters) noexcept {
    return Pieces(text, delimiters);
}

}  // namespace brimsel
