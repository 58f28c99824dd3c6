// Trace: where a traced call tells how its check reached the result; the sink formats, the library does not.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brimsel {

// A text shown in quotes in a trace line.
struct Quoted {
    std::string_view text;
};

// The byte at an offset of a text, shown with its offset.
struct ByteAt {
    std::string_view text;
    std::size_t offset;
};

// A text followed by a number, or the text alone when the number is 0 ("entry 3", "candidate").
struct Labeled {
    std::string_view text;
    std::size_t number;
};

// One piece of a trace line, as the check hands it over: no string is made inside the library.
struct TracePiece {
    enum class Kind : std::uint8_t { kText, kQuoted, kNumber, kByteAt, kLabeled };
    Kind kind;
    std::string_view text;
    std::int64_t number;  // the number, the offset of the byte, or the label's number
};

// Implemented by whoever reads explanations (the command line); the exported call passes none.
class Trace {
public:
    virtual void Line(const TracePiece* pieces, std::size_t count) noexcept = 0;

protected:
    ~Trace() = default;
};

namespace trace_detail {
constexpr TracePiece PieceOf(std::string_view text) noexcept { return {TracePiece::Kind::kText, text, 0}; }
constexpr TracePiece PieceOf(const char* text) noexcept { return {TracePiece::Kind::kText, text, 0}; }
constexpr TracePiece PieceOf(Quoted quoted) noexcept { return {TracePiece::Kind::kQuoted, quoted.text, 0}; }
constexpr TracePiece PieceOf(ByteAt byte) noexcept {
    return {TracePiece::Kind::kByteAt, byte.text, static_cast<std::int64_t>(byte.offset)};
}
constexpr TracePiece PieceOf(Labeled labeled) noexcept {
    return {TracePiece::Kind::kLabeled, labeled.text, static_cast<std::int64_t>(labeled.number)};
}
template <std::integral Number>
constexpr TracePiece PieceOf(Number number) noexcept {
    return {TracePiece::Kind::kNumber, {}, static_cast<std::int64_t>(number)};
}

// Out of line and cold, so that an untraced call pays one test per note and keeps its code tight.
template <class... Parts>
[[gnu::noinline, gnu::cold]] void WriteNote(Trace& trace, const Parts&... parts) noexcept {
    const TracePiece pieces[] = {PieceOf(parts)...};
    trace.Line(pieces, sizeof...(Parts));
}
}  // namespace trace_detail

template <class... Parts>
[[gnu::always_inline]] inline void Note(Trace* trace, const Parts&... parts) noexcept {
    if (trace != nullptr) [[unlikely]]
        trace_detail::WriteNote(*trace, parts...);
}

// Records the rule that gave a result and returns that result.
template <class... Parts>
[[gnu::always_inline]] inline int Verdict(Trace* trace, int result, const Parts&... parts) noexcept {
    Note(trace, "rule: ", parts...);
    return result;
}

}  // namespace brimsel
