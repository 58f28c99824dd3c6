// Mode: what a kind keyword asks of its check, install or update check.
#pragma once

#include <cstdint>

namespace brimsel {

// The bare keyword is install mode; the keyword with the suffix "_UPDATESCHECK" is update-check mode.
enum class Mode : std::uint8_t { kInstall, kUpdateCheck };

}  // namespace brimsel
