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

// A window: the bytes that one mask covers, a bit a byte, 64 on 64-bit targets and 32 on 32-bit ones. A text
// is marked, and read off its marks, only when it fits one window (TestAndMark, MarkedList); a longer one is
// cut by SplitText instead, so that no mark ever falls outside its mask.
inline constexpr std::size_t kWindowBytes = sizeof(Mask) * 8;
static_assert(kWindowBytes >= 32);

// Bits 0 to count - 1; count <= kWindowBytes.
constexpr Mask LowBits(std::size_t count) noexcept {
    return count >= kWindowBytes ? ~Mask{0} : (Mask{1} << count) - 1;
}

}  // namespace brimsel
