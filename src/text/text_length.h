// TextLength: the length of a zero-terminated text, by aligned blocks where the build allows it.
#pragma once

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include "text/x86/blocks_sse2.h"
#endif

// A sanitizer checks every byte that a load reads, and takes the bytes of an aligned block past a text's zero
// for another object's, freed or never written, though no such load can fault. So every sanitized build
// counts with the C library's strlen, which the sanitizers know. GCC names each sanitizer by a macro; Clang
// answers __has_feature (and newer Clang defines the macros too). Both come from the compiler's own flags,
// so they hold alike for -fsanitize given by a CMake option, in CMAKE_CXX_FLAGS or in CXXFLAGS.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_HWADDRESS__)
#define BRIMSEL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(hwaddress_sanitizer)
#define BRIMSEL_SANITIZED 1
#endif
#endif

namespace brimsel {

// By aligned blocks on SSE2 targets, which may read past the zero within the zero's block; else by strlen.
inline std::size_t TextLength(const char* text) noexcept {
#if defined(__SSE2__) && !defined(BRIMSEL_SANITIZED)
    return Sse2Blocks::OverReadLength(text);
#else
    return std::strlen(text);
#endif
}

}  // namespace brimsel
