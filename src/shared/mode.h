// Mode: what a kind keyword asks of its check, install or update check.
#pragma once

#include <cstdint>

namespace brimsel {

// The bare keyword is install mode; the keyword with the suffix "_UPDATESCHECK" is update-check mode.
#define BRIMSEL_ENTRY(name) name,
enum class Mode : std::uint8_t {
#include "shared/modes.def"
};
#undef BRIMSEL_ENTRY
#define BRIMSEL_ENTRY(name) +1
inline constexpr std::uint8_t kModeCount = 0
#include "shared/modes.def"
    ;
#undef BRIMSEL_ENTRY

}  // namespace brimsel
