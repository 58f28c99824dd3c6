// SplitText: a lazy view of the pieces of a text cut at delimiter bytes.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

namespace brimsel {

// Position of the first byte equal to the given one, or npos.
inline std::size_t FindByte(std::string_view text, char byte) noexcept {
    const std::size_t size = text.size();
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes per test: one branch a word instead of one a byte, and far fewer mispredicted.
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHighs = 0x8080808080808080u;
        const std::uint64_t pattern = kOnes * static_cast<unsigned char>(byte);
        // Marks the bytes of the word equal to the byte; exact up to the lowest mark.
        const auto marks = [pattern](const char* at) noexcept {
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            word ^= pattern;
            return (word - kOnes) & ~word & kHighs;
        };
        if (size >= 8) {
            std::size_t i = 0;
            for (; i + 8 <= size; i += 8)
                if (const std::uint64_t m = marks(text.data() + i); m != 0)
                    return i + static_cast<std::size_t>(std::countr_zero(m)) / 8;
            if (i == size) return std::string_view::npos;
            // The last word overlaps bytes already tested, which hold no match and start no borrow.
            const std::size_t seen = 8 - (size - i);
            const std::uint64_t m = marks(text.data() + size - 8) >> (8 * seen);
            return m == 0 ? std::string_view::npos : i + static_cast<std::size_t>(std::countr_zero(m)) / 8;
        }
        if (size >= 4) {
            // Two overlapping four-byte halves; the high one counts only when the low one holds no match.
            std::uint32_t low;
            std::uint32_t high;
            std::memcpy(&low, text.data(), sizeof low);
            std::memcpy(&high, text.data() + size - 4, sizeof high);
            const std::uint64_t word = (static_cast<std::uint64_t>(high) << 32 | low) ^ pattern;
            const std::uint64_t m = (word - kOnes) & ~word & kHighs;
            if (m == 0) return std::string_view::npos;
            const auto bit = static_cast<std::size_t>(std::countr_zero(m));
            return bit < 32 ? bit / 8 : size - 4 + (bit - 32) / 8;
        }
    }
    for (std::size_t i = 0; i < size; ++i)
        if (text[i] == byte) return i;
    return std::string_view::npos;
}

// The first N pieces of a split; piece[i] holds a piece only for i < count.
template <std::size_t N>
struct LeadingPieces {
    std::array<std::string_view, N> piece{};
    std::size_t count = 0;
};

// The pieces of a text cut at every delimiter, trailing empty pieces dropped; a text with no
// delimiter is one piece, even when empty. Pieces are views into the text, made on demand.
class Pieces {
public:
    Pieces(std::string_view text, std::string_view delimiters) noexcept : delimiters_(delimiters) {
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
        iterator(const Pieces* owner, std::string_view rest) noexcept : owner_(owner), rest_(rest) {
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

inline Pieces SplitText(std::string_view text, std::string_view delimiters) noexcept {
    return Pieces(text, delimiters);
}

// The first two pieces of a text cut at one delimiter byte.
inline LeadingPieces<2> FirstTwo(std::string_view text, char delimiter) noexcept {
    return SplitText(text, std::string_view(&delimiter, 1)).Leading<2>();
}

}  // namespace brimsel
