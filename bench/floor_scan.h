// FloorScan: the least work any judge of a call must do, one pass over both texts' bytes.
#pragma once

#include <array>
#include <string_view>

namespace brimsel_bench {

// A 256-entry table of allowed bytes: ASCII letters and digits plus the given punctuation.
struct AllowedBytes {
    std::array<unsigned char, 256> allowed{};
};

AllowedBytes MakeAllowedBytes(std::string_view punctuation);

// Counts the bytes of both zero-terminated texts that their tables refuse, reading each byte once.
unsigned FloorScan(const char* candidate, const AllowedBytes& candidateBytes, const char* installed,
                   const AllowedBytes& installedBytes) noexcept;

}  // namespace brimsel_bench
