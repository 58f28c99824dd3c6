// Trace: an optional record of how a check reached its result, for explaining verdicts.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brimsel {

// Lines that a check writes when it is given a trace; the exported call never passes one.
struct Trace {
    std::vector<std::string> lines;
};

// A text shown in quotes in a trace line.
struct Quoted {
    std::string_view text;
};

// The byte at an offset of a text, shown with its offset.
struct ByteAt {
    std::string_view text;
    std::size_t offset;
};

namespace trace_detail {
inline void Append(std::string& out, std::string_view part) { out += part; }
inline void Append(std::string& out, const char* part) { out += part; }
inline void Append(std::string& out, Quoted part) {
    out += '"';
    out += part.text;
    out += '"';
}
inline void Append(std::string& out, ByteAt part) {
    constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(part.text[part.offset]);
    const bool shown = byte > 0x20 && byte < 0x7F && byte != '"';
    out += "the byte ";
    if (shown) {
        out += '"';
        out += static_cast<char>(byte);
        out += "\" (";
    }
    out += "0x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
    if (shown) out += ')';
    out += " at offset ";
    out += std::to_string(part.offset);
}
template <std::integral Number>
void Append(std::string& out, Number part) {
    out += std::to_string(static_cast<std::int64_t>(part));
}

// Out of line and cold, so that an untraced call pays one test per note and keeps its code tight.
template <class... Parts>
[[gnu::noinline, gnu::cold]] void WriteNote(Trace& trace, const Parts&... parts) {
    std::string line;
    (Append(line, parts), ...);
    trace.lines.push_back(std::move(line));
}
}  // namespace trace_detail

template <class... Parts>
[[gnu::always_inline]] inline void Note(Trace* trace, const Parts&... parts) {
    if (trace != nullptr) [[unlikely]]
        trace_detail::WriteNote(*trace, parts...);
}

// Records the rule that gave a result and returns that result.
template <class... Parts>
[[gnu::always_inline]] inline int Verdict(Trace* trace, int result, const Parts&... parts) {
    Note(trace, "rule: ", parts...);
    return result;
}

}  // namespace brimsel
