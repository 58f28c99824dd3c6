// The two modes in which a kind's check judges a call.
#pragma once

namespace brimsel {

inline constexpr int kInstallMode = 0;
inline constexpr int kUpdateCheckMode = 1;

}  // namespace brimsel
