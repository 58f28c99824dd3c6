// NarrowInto: a zero-terminated UTF-16 text narrowed one code unit to one byte, into a buffer of the caller's.
#pragma once

#include <cstddef>

namespace brimsel {

// Every byte set that a text is tested against is ASCII, so a code unit from 0x80 up (a letter past ASCII, a
// half of a surrogate pair, an unpaired surrogate) stands as this one byte, outside every set.
inline constexpr char kNarrowedOutsideAscii = static_cast<char>(0x80);

// What NarrowInto leaves: the length written, or that the text does not fit the room.
struct Narrowed {
    std::size_t length;
    bool fits;
};

// Writes the units of text before its zero, then a zero, into out[0, room); reads no unit past the zero, and
// none past room units when the text does not fit, in which case out holds no zero. room is at least 1.
template <class Unit>
Narrowed NarrowInto(const Unit* text, char* out, std::size_t room) noexcept {
    for (std::size_t i = 0; i < room; ++i) {
        const auto unit = static_cast<unsigned long>(text[i]);
        if (unit == 0) {
            out[i] = 0;
            return {i, true};
        }
        out[i] = unit < 0x80 ? static_cast<char>(unit) : kNarrowedOutsideAscii;
    }
    return {room, false};
}

}  // namespace brimsel
