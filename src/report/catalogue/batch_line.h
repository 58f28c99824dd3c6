// ReadBatchLine: one batch line cut into its three texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/line_tabs.h"

namespace brimsel::report {

// The three texts of one call, each zero-terminated or null for \N; ReadBatchLine also gives the first two's
// lengths (0 for a null text), so that the call need not measure them again.
struct BatchCall {
    const char* candidate = nullptr;
    const char* installed = nullptr;
    const char* kind = nullptr;
    std::size_t candidateSize = 0;
    std::size_t installedSize = 0;
};

// Why a line cannot be read: the field concerned (0 for the line) and what is wrong with it.
struct LineFault {
    const char* why = nullptr;  // null when the line was read
    int field = 0;
    std::size_t fieldCount = 0;  // the fields counted, up to the fault
    std::size_t offset = 0;      // of the byte at fault in the line
    std::string_view escape;     // the faulty escape as written, when there is one
};

inline constexpr std::size_t kBatchFields = 3;

// The bytes that refuse a line wherever they stand, so that the first bytes of a line tell: a zero
// byte, and the tab that begins a fourth field; the first of them in bytes[0, size).
LineFault ScreenBatchBytes(const char* bytes, std::size_t size) noexcept;

// Reads CANDIDATE TAB INSTALLED TAB KIND from line[0, size), which holds no newline, decoding in
// place; line[size] must be writable. The texts point into the line. A line is refused first for
// the bytes of ScreenBatchBytes, then for fewer than three fields, then for each field's escapes.
LineFault ReadBatchLine(char* line, std::size_t size, BatchCall& call) noexcept;

// As ReadBatchLine, for a line that a scan has already found not plain (see CutPlainBatchLine), or that no
// scan looked at: every field read by the full rules, which give a plain line the texts that the cut gives.
LineFault ReadBatchLineInFull(char* line, std::size_t size, BatchCall& call) noexcept;

// As ReadBatchLine, for a line already known to hold exactly two tabs, at these offsets, and neither
// a backslash nor a zero byte; line[size] must be writable.
inline void CutPlainBatchLine(char* line, std::size_t size, std::size_t firstTab, std::size_t secondTab,
                              BatchCall& call) noexcept {
    line[firstTab] = '\0';
    line[secondTab] = '\0';
    line[size] = '\0';
    call.candidate = line;
    call.installed = line + firstTab + 1;
    call.kind = line + secondTab + 1;
    call.candidateSize = firstTab;
    call.installedSize = secondTab - firstTab - 1;
}

// As ReadBatchLine, for a line whose tabs the scan for its end has told: a plain line cut at them, any other
// read in full.
inline LineFault ReadBatchLine(char* line, std::size_t size, const LineTabs& tabs, BatchCall& call) noexcept {
    if (!tabs.plain) return ReadBatchLineInFull(line, size, call);
    CutPlainBatchLine(line, size, tabs.first, tabs.second, call);
    LineFault fault;
    fault.fieldCount = kBatchFields;
    return fault;
}

// "the candidate", "the installed text" or "the kind" for fields 1 to 3.
const char* FieldName(int field) noexcept;

// What is wrong with the line, as "2 fields, but a line holds three: ..." or "the kind has ...".
std::string LineFaultWords(const LineFault& fault);

}  // namespace brimsel::report
