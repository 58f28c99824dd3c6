// ReadBatchLine: one batch line cut into its three texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace brimsel::cli {

// The three texts of one call, each zero-terminated or null for \N.
struct BatchCall {
    const char* candidate = nullptr;
    const char* installed = nullptr;
    const char* kind = nullptr;
};

// Why a line cannot be read: the field concerned (0 for the line) and what is wrong with it.
struct LineFault {
    const char* why = nullptr;  // null when the line was read
    int field = 0;
    std::size_t fieldCount = 0;
    std::string_view escape;  // the faulty escape as written, when there is one
};

inline constexpr std::size_t kBatchFields = 3;

// Reads CANDIDATE TAB INSTALLED TAB KIND from line[0, size), which holds no newline, decoding in
// place; line[size] must be writable. The texts point into the line.
LineFault ReadBatchLine(char* line, std::size_t size, BatchCall& call) noexcept;

// "the candidate", "the installed text" or "the kind" for fields 1 to 3.
const char* FieldName(int field) noexcept;

// "brimsel: INPUT:LINE: the text holds a zero byte at column N: why no text can", for a line that is one text.
void ReportZeroByte(std::FILE* err, const char* inputName, std::uint64_t line, std::size_t offset) noexcept;

// "brimsel: INPUT:LINE: why" on err.
void ReportLineFault(std::FILE* err, const char* inputName, std::uint64_t line, const LineFault& fault) noexcept;

}  // namespace brimsel::cli
