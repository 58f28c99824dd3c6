// ReadBatchLine: screens the line's bytes, cuts at the two tabs, then decodes each field where it lies.
#include "report/catalogue/batch_line.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "report/words/escapes.h"
#include "report/words/shown_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brimsel::report {
namespace {

// The fields of a line with two tabs and neither a backslash nor a zero byte; false for any other line,
// which the full reading takes, as it would answer this one alike.
bool CutPlainLine(char* line, std::size_t size, const std::array<char*, kBatchFields - 1>& tab, std::size_t tabs,
                  BatchCall& call) noexcept {
    if (tabs != tab.size()) return false;
    CutPlainBatchLine(line, size, static_cast<std::size_t>(tab[0] - line), static_cast<std::size_t>(tab[1] - line),
                      call);
    return true;
}

#if defined(__SSE2__)
// The tabs, and the backslashes and zero bytes, of line[at, at + 64) within line[0, size), size >= 16, as
// bits: sixteen bytes a load, the last load ending at the line's end, its lanes already looked at dropped.
struct WindowMasks {
    std::uint64_t tabs = 0;
    std::uint64_t other = 0;
};

[[gnu::always_inline]] inline WindowMasks MasksAt(const char* line, std::size_t size, std::size_t at) noexcept {
    WindowMasks masks;
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t k = 0; k < 64 && at + k < size; k += 16) {
        std::size_t from = at + k;
        unsigned dropped = 0;
        if (size - from < 16) {
            dropped = static_cast<unsigned>(16 - (size - from));
            from = size - 16;
        }
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + from));
        const auto tabs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tab))) >> dropped;
        const auto other = static_cast<unsigned>(
                               _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, backslash), _mm_cmpeq_epi8(bytes, zero)))) >>
                           dropped;
        masks.tabs |= static_cast<std::uint64_t>(tabs) << k;
        masks.other |= static_cast<std::uint64_t>(other) << k;
    }
    return masks;
}

// A window at a time, branching on whether it holds one tab or two, not on each tab.
bool ReadPlainLine(char* line, std::size_t size, BatchCall& call) noexcept {
    if (size < 16) return false;
    std::array<char*, kBatchFields - 1> tab{};
    std::size_t tabs = 0;
    for (std::size_t at = 0; at < size; at += 64) {
        const WindowMasks masks = MasksAt(line, size, at);
        if (masks.other != 0) return false;
        if (masks.tabs == 0) continue;
        // Without a popcount instruction in the baseline, the lowest bits are cleared one by one.
        const std::uint64_t second = masks.tabs & (masks.tabs - 1);
        if (tabs + (second != 0) >= tab.size() || (second & (second - 1)) != 0) return false;
        tab[tabs++] = line + at + static_cast<std::size_t>(std::countr_zero(masks.tabs));
        if (second != 0) tab[tabs++] = line + at + static_cast<std::size_t>(std::countr_zero(second));
    }
    return CutPlainLine(line, size, tab, tabs, call);
}
#else
bool ReadPlainLine(char* line, std::size_t size, BatchCall& call) noexcept {
    std::array<char*, kBatchFields - 1> tab{};
    std::size_t tabs = 0;
    for (std::size_t at = 0; at < size; ++at) {
        if (line[at] == '\\' || line[at] == '\0') return false;
        if (line[at] != '\t') continue;
        if (tabs == tab.size()) return false;
        tab[tabs++] = line + at;
    }
    return CutPlainLine(line, size, tab, tabs, call);
}
#endif

}  // namespace

const char* FieldName(int field) noexcept {
    switch (field) {
        case 1: return "the candidate";
        case 2: return "the installed text";
        case 3: return "the kind";
        default: return "the line";
    }
}

std::string LineFaultWords(const LineFault& fault) {
    if (fault.field == 0) return std::to_string(fault.fieldCount) + (fault.fieldCount == 1 ? " field" : " fields") + fault.why;
    std::string words = std::string(FieldName(fault.field)) + " " + fault.why;
    if (!fault.escape.empty()) words += ": " + ShownName(fault.escape);
    return words;
}

LineFault ScreenBatchBytes(const char* bytes, std::size_t size) noexcept {
    LineFault fault;
    const char* const zero = static_cast<const char*>(std::memchr(bytes, '\0', size));
    const std::size_t before = zero == nullptr ? size : static_cast<std::size_t>(zero - bytes);
    const char* tab = bytes;
    std::size_t tabs = 0;
    for (const char* end = bytes + before;; ++tab) {
        tab = static_cast<const char*>(std::memchr(tab, '\t', static_cast<std::size_t>(end - tab)));
        if (tab == nullptr) break;
        if (++tabs == kBatchFields) {
            fault.why = " or more, but a line holds three: CANDIDATE TAB INSTALLED TAB KIND";
            fault.fieldCount = kBatchFields + 1;
            fault.offset = static_cast<std::size_t>(tab - bytes);
            return fault;
        }
    }
    if (zero != nullptr) {
        fault.why = kZeroByteHeld;
        fault.field = static_cast<int>(tabs + 1);
        fault.fieldCount = tabs + 1;
        fault.offset = before;
    }
    return fault;
}

LineFault ReadBatchLine(char* line, std::size_t size, BatchCall& call) noexcept {
    LineFault fault;
    if (ReadPlainLine(line, size, call)) {
        fault.fieldCount = kBatchFields;
        return fault;
    }
    std::array<char*, kBatchFields> start{};
    std::array<std::size_t, kBatchFields> length{};
    char* cursor = line;
    char* const end = line + size;
    char* fourth = nullptr;  // the tab that begins a fourth field
    for (;;) {
        char* tab = static_cast<char*>(std::memchr(cursor, '\t', static_cast<std::size_t>(end - cursor)));
        start[fault.fieldCount] = cursor;
        length[fault.fieldCount] = static_cast<std::size_t>((tab == nullptr ? end : tab) - cursor);
        ++fault.fieldCount;
        if (tab == nullptr) break;
        if (fault.fieldCount == kBatchFields) {
            fourth = tab;
            break;
        }
        cursor = tab + 1;
    }
    // As ScreenBatchBytes: the first of a zero byte and a fourth field refuses the line.
    const std::size_t screened = fourth == nullptr ? size : static_cast<std::size_t>(fourth - line);
    const char* zero = static_cast<const char*>(std::memchr(line, '\0', screened));
    if (zero != nullptr) {
        std::size_t field = 0;
        while (field + 1 < fault.fieldCount && zero >= start[field + 1]) ++field;
        fault.why = kZeroByteHeld;
        fault.field = static_cast<int>(field + 1);
        fault.fieldCount = field + 1;
        fault.offset = static_cast<std::size_t>(zero - line);
        return fault;
    }
    if (fourth != nullptr) {
        fault.why = " or more, but a line holds three: CANDIDATE TAB INSTALLED TAB KIND";
        fault.fieldCount = kBatchFields + 1;
        fault.offset = static_cast<std::size_t>(fourth - line);
        return fault;
    }
    if (fault.fieldCount != kBatchFields) {
        fault.why = ", but a line holds three: CANDIDATE TAB INSTALLED TAB KIND";
        fault.offset = size;
        return fault;
    }

    std::array<const char*, kBatchFields> text{};
    std::array<std::size_t, kBatchFields> decodedSize{};
    for (std::size_t i = 0; i < kBatchFields; ++i) {
        const DecodedField decoded = DecodeEscapes(start[i], length[i]);
        if (decoded.why != nullptr) {
            fault.why = decoded.why;
            fault.field = static_cast<int>(i + 1);
            fault.escape = decoded.escape;
            fault.offset = static_cast<std::size_t>((decoded.escape.empty() ? start[i] : decoded.escape.data()) - line);
            return fault;
        }
        text[i] = decoded.isNull ? nullptr : start[i];
        decodedSize[i] = decoded.isNull ? 0 : decoded.size;
    }
    call.candidate = text[0];
    call.installed = text[1];
    call.kind = text[2];
    call.candidateSize = decodedSize[0];
    call.installedSize = decodedSize[1];
    return fault;
}

}  // namespace brimsel::report
