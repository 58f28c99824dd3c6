// ParseStatus: how reading a version text ended; a malformed text travels up as one of these.
#pragma once

#include <cstdint>

namespace brimsel {

enum class ParseStatus : std::uint8_t {
    kRead,
    kEmptyPiece,             // a name or version piece that is present but empty: the parser's own RESULT_INVALID
    kOnlyAmpersands,         // a text made only of "&"
    kMainOnlySpaces,         // a main part made only of spaces (SYSTEM)
    kRequirementOnlySpaces,  // a requirement part made only of spaces
    kMainOnlyEquals,         // a main part made only of "=" (OPTION)
    kHeadOnlyDashes,         // a head made only of "-" (OPTION)
};

inline constexpr std::uint8_t kParseStatusCount = 7;

}  // namespace brimsel
