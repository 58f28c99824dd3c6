// FloorScan: a table test of every byte, kept out of line like the call that it is set against.
#include "floor_scan.h"

namespace brimsel_bench {
namespace {

unsigned CountRefused(const char* text, const AllowedBytes& bytes) noexcept {
    unsigned refused = 0;
    for (auto p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) refused += bytes.allowed[*p] ^ 1u;
    return refused;
}

}  // namespace

AllowedBytes MakeAllowedBytes(std::string_view punctuation) {
    AllowedBytes bytes;
    for (int c = 'A'; c <= 'Z'; ++c) bytes.allowed[c] = 1;
    for (int c = 'a'; c <= 'z'; ++c) bytes.allowed[c] = 1;
    for (int c = '0'; c <= '9'; ++c) bytes.allowed[c] = 1;
    for (const char c : punctuation) bytes.allowed[static_cast<unsigned char>(c)] = 1;
    return bytes;
}

unsigned FloorScan(const char* candidate, const AllowedBytes& candidateBytes, const char* installed,
                   const AllowedBytes& installedBytes) noexcept {
    return CountRefused(candidate, candidateBytes) + CountRefused(installed, installedBytes);
}

}  // namespace brimsel_bench
