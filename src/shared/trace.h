// Trace: where a traced call tells how its check reached the result; the sink formats, the library does not.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// A version whose digit value stopped at the cap; the sink says so in lint's words.
struct CappedValue {
    std::string_view version;
};

// A nameless entry that decides; list is the whole installed list, behind the offset where the
// entries behind it begin (the list's size when there are none). The sink counts them.
struct NamelessDecides {
    std::string_view list;
    std::size_t behind;
};

// A kind keyword that is none of the table's, null when the call passed none.
struct UnknownKind {
    const char* keyword;
};

// The required value held by entry `entry` of a list, or 0 when the list has no entries (entry 0).
struct HeldBy {
    std::size_t entry;
    std::int32_t value;
};

// One piece of a trace line, as the check hands it over: no string is made inside the library.
struct TracePiece {
    enum class Kind : std::uint8_t {
        kText,
        kQuoted,
        kNumber,
        kByteAt,
        kLabeled,
        kCappedValue,      // text: the version
        kNamelessDecides,  // text: the list from the first entry behind on; number: that offset
        kUnknownKind,      // text: the keyword; number: 1 for a null keyword
    };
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
constexpr TracePiece PieceOf(CappedValue capped) noexcept {
    return {TracePiece::Kind::kCappedValue, capped.version, 0};
}
constexpr TracePiece PieceOf(NamelessDecides nameless) noexcept {
    const std::size_t behind = nameless.behind < nameless.list.size() ? nameless.behind : nameless.list.size();
    return {TracePiece::Kind::kNamelessDecides, nameless.list.substr(behind), static_cast<std::int64_t>(behind)};
}
inline TracePiece PieceOf(UnknownKind unknown) noexcept {
    if (unknown.keyword == nullptr) return {TracePiece::Kind::kUnknownKind, {}, 1};
    return {TracePiece::Kind::kUnknownKind, std::string_view(unknown.keyword, std::strlen(unknown.keyword)), 0};
}
// Several pieces: "entry 2's 4", or "0, as the list has no entries".
constexpr std::array<TracePiece, 3> PieceOf(HeldBy held) noexcept {
    if (held.entry == 0)
        return {{PieceOf(held.value), PieceOf(", as the list has no entries"), PieceOf("")}};
    return {{PieceOf(Labeled{"entry ", held.entry}), PieceOf("'s "), PieceOf(held.value)}};
}

template <class Made>
inline constexpr std::size_t kPieceCount = 1;
template <std::size_t N>
inline constexpr std::size_t kPieceCount<std::array<TracePiece, N>> = N;

// Out of line and cold, so that an untraced call pays one test per note and keeps its code tight.
template <class... Parts>
[[gnu::noinline, gnu::cold]] void WriteNote(Trace& trace, const Parts&... parts) noexcept {
    constexpr std::size_t count = (kPieceCount<decltype(PieceOf(parts))> + ...);
    std::array<TracePiece, count> pieces{};
    std::size_t at = 0;
    const auto put = [&](const auto& part) {
        const auto made = PieceOf(part);
        if constexpr (requires { made.size(); })
            for (const TracePiece& piece : made) pieces[at++] = piece;
        else
            pieces[at++] = made;
    };
    (put(parts), ...);
    trace.Line(pieces.data(), count);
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
