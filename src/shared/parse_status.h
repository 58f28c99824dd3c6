// ParseStatus: how reading a version text ended; a malformed text travels up as one of these.
#pragma once

#include <cstdint>

namespace brimsel {

#define BRIMSEL_ENTRY(name) name,
enum class ParseStatus : std::uint8_t {
#include "shared/parse_statuses.def"
};
#undef BRIMSEL_ENTRY
#define BRIMSEL_ENTRY(name) +1
inline constexpr std::uint8_t kParseStatusCount = 0
#include "shared/parse_statuses.def"
    ;
#undef BRIMSEL_ENTRY

}  // namespace brimsel
