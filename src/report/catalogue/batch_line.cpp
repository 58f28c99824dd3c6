// ReadBatchLine: a plain line cut at the tabs that the line scan finds, any other screened, cut and decoded in place.
#include "report/catalogue/batch_line.h"

#include <array>
#include <cstring>

#include "report/words/escapes.h"
#include "report/words/shown_text.h"
#include "text/line_scan.h"

namespace brimsel::report {

const char* FieldName(int field) noexcept {
    switch (field) {
        case 1: return "the candidate";
        case 2: return "the installed text";
        case 3: return "the kind";
        default: return "the line";
    }
}

// The reasons given with field 0 bring their own leading space or comma, so they join straight
// onto the count: "1 field, but a line holds three" or "4 fields or more, but". The reasons for a
// single field get a space here.
std::string LineFaultWords(const LineFault& fault) {
    if (fault.field == 0) return std::to_string(fault.fieldCount) + (fault.fieldCount == 1 ? " field" : " fields") + fault.why;
    std::string words = std::string(FieldName(fault.field)) + " " + fault.why;
    if (!fault.escape.empty()) words += ": " + ShownName(fault.escape);
    return words;
}

// Tabs are counted only up to the first zero byte, so whichever of the two faults comes first is
// the one reported. For the bytes a, tab, b, zero, one tab stands before the zero: field 2, offset
// 3. When neither is found, why stays null.
LineFault ScreenBatchBytes(const char* bytes, std::size_t size) noexcept {
    LineFault fault;
    const char* const zero = static_cast<const char*>(std::memchr(bytes, '\0', size));
    const std::size_t before = zero == nullptr ? size : static_cast<std::size_t>(zero - bytes);
    const char* tab = bytes;
    std::size_t tabs = 0;
    for (const char* end = bytes + before;; ++tab) {
        tab = static_cast<const char*>(std::memchr(tab, '\t', static_cast<std::size_t>(end - tab)));
        if (tab == nullptr) break;
        // The third tab is the one that begins a fourth field, so the count reported is 4 however
        // many more follow.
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
    return ReadBatchLine(line, size, PlainTabsOf(line, size), call);
}

// Finds the field bounds first, then refuses bad bytes or a wrong count, and only then decodes,
// since decoding changes the line. A refused line leaves call untouched, though fields before a
// faulty escape may already be decoded in place.
LineFault ReadBatchLineInFull(char* line, std::size_t size, BatchCall& call) noexcept {
    LineFault fault;
    std::array<char*, kBatchFields> start{};
    std::array<std::size_t, kBatchFields> length{};
    char* cursor = line;
    char* const end = line + size;
    char* fourth = nullptr;  // the tab that begins a fourth field
    for (;;) {
        // A tab at the very end leaves an empty range to search, which counts as one more, empty
        // field: a, tab, b, tab is three fields.
        char* tab = static_cast<char*>(std::memchr(cursor, '\t', static_cast<std::size_t>(end - cursor)));
        start[fault.fieldCount] = cursor;
        length[fault.fieldCount] = static_cast<std::size_t>((tab == nullptr ? end : tab) - cursor);
        ++fault.fieldCount;
        if (tab == nullptr) break;
        // Stopping here also keeps the next round from writing past the three slots of start and
        // length.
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
        // Moves on while the zero byte lies at or past the next field's start. With starts 0, 2
        // and 6 and the zero at 3, it stops at index 1, reported as field 2, and fieldCount drops
        // from 3 to 2 to agree with ScreenBatchBytes.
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
    // Fields are decoded from left to right, so the first faulty one is reported.
    for (std::size_t i = 0; i < kBatchFields; ++i) {
        const DecodedField decoded = DecodeEscapes(start[i], length[i]);
        if (decoded.why != nullptr) {
            fault.why = decoded.why;
            fault.field = static_cast<int>(i + 1);
            fault.escape = decoded.escape;
            // The offset points at the escape itself when there is one, otherwise at the start of
            // its field.
            fault.offset = static_cast<std::size_t>((decoded.escape.empty() ? start[i] : decoded.escape.data()) - line);
            return fault;
        }
        // A null text and an empty field both have size 0; only the pointer tells them apart.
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
