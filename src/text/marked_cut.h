// MarkedCut: the first two pieces that SplitText gives, for the pieces of one short text, from its byte marks.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/byte_marks.h"
#include "text/split_text.h"

namespace brimsel {

// SplitText(text, delimiter).Leading<2>(), where bit i of marks says that text[i] is the delimiter.
inline LeadingPieces<2> LeadingTwo(std::string_view text, std::uint64_t marks) noexcept {
    LeadingPieces<2> out;
    if (marks == 0) {
        out.piece[0] = text;
        out.count = 1;
        return out;
    }
    const std::uint64_t others = LowBits(text.size()) & ~marks;
    if (others == 0) return out;
    const auto first = static_cast<std::size_t>(std::countr_zero(marks));
    out.piece[0] = std::string_view(text.data(), first);
    out.count = 1;
    // Bits 0 to first; the shift leaves 0 for first == 63, and 0 - 1 is then all bits.
    const std::uint64_t through = (std::uint64_t{2} << first) - 1;
    // Only delimiters behind the first one: the pieces behind it are trailing empty ones.
    if ((others & ~through) == 0) return out;
    const std::uint64_t later = marks & ~through;
    const std::size_t second = later == 0 ? text.size() : static_cast<std::size_t>(std::countr_zero(later));
    out.piece[1] = std::string_view(text.data() + first + 1, second - first - 1);
    out.count = 2;
    return out;
}

// Holds the marks of one text of at most kMarkedTextMax bytes; cuts any piece of it at any of the delimiters.
template <char... Delimiters>
class MarkedCut {
public:
    using Marks = std::array<std::uint64_t, sizeof...(Delimiters)>;

    // Bit i of marks[k] says that text[i] is Delimiters[k], as MarkBytes gives them.
    MarkedCut(std::string_view text, const Marks& marks) noexcept : text_(text), marks_(marks) {}

    // The piece must be a view into the marked text.
    LeadingPieces<2> operator()(std::string_view piece, char delimiter) const noexcept {
        constexpr std::array<char, sizeof...(Delimiters)> kDelimiters{Delimiters...};
        const auto offset = static_cast<std::size_t>(piece.data() - text_.data());
        for (std::size_t k = 0; k < kDelimiters.size(); ++k)
            if (kDelimiters[k] == delimiter) {
                const std::uint64_t marks = offset >= 64 ? 0 : marks_[k] >> offset;
                return LeadingTwo(piece, marks & LowBits(piece.size()));
            }
        return SplitCut{}(piece, delimiter);
    }

private:
    std::string_view text_;
    Marks marks_;
};

}  // namespace brimsel
