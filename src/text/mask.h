// Mask: one bit per byte of a window, as wide as the target's general registers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brimsel {

#if UINTPTR_MAX > 0xFFFFFFFFu
using Mask = std::uint64_t;
#else
// A 32-bit target keeps windows of 32 bytes, so that no mask needs two registers.
using Mask = std::uint32_t;
#endif

// The longest text that one mask covers: a window.
inline constexpr std::size_t kWindowBytes = sizeof(Mask) * 8;

// Bits 0 to count - 1; count <= kWindowBytes.
constexpr Mask LowBits(std::size_t count) noexcept {
    return count >= kWindowBytes ? ~Mask{0} : (Mask{1} << count) - 1;
}

}  // namespace brimsel
