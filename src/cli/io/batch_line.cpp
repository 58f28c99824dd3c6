// ReadBatchLine: cuts at the two tabs, then decodes each field where it lies.
#include "cli/io/batch_line.h"

#include <array>
#include <cinttypes>
#include <cstring>

#include "cli/io/escapes.h"

namespace brimsel::cli {

const char* FieldName(int field) noexcept {
    switch (field) {
        case 1: return "the candidate";
        case 2: return "the installed text";
        case 3: return "the kind";
        default: return "the line";
    }
}

void ReportLineFault(std::FILE* err, const char* inputName, std::uint64_t line, const LineFault& fault) noexcept {
    if (fault.field == 0)
        std::fprintf(err, "brimsel: %s:%" PRIu64 ": %" PRIu64 " field%s, %s\n", inputName, line,
                     static_cast<std::uint64_t>(fault.fieldCount), fault.fieldCount == 1 ? "" : "s", fault.why);
    else if (fault.escape.empty())
        std::fprintf(err, "brimsel: %s:%" PRIu64 ": %s %s\n", inputName, line, FieldName(fault.field), fault.why);
    else
        std::fprintf(err, "brimsel: %s:%" PRIu64 ": %s %s: %.*s\n", inputName, line, FieldName(fault.field),
                     fault.why, static_cast<int>(fault.escape.size()), fault.escape.data());
}

// The offset counts from 0 and the column from 1, so a zero byte at offset 0 is reported at column
// 1.
void ReportZeroByte(std::FILE* err, const char* inputName, std::uint64_t line, std::size_t offset) noexcept {
    std::fprintf(err, "brimsel: %s:%" PRIu64 ": the text holds a zero byte at column %" PRIu64 ": %s\n", inputName, line,
                 static_cast<std::uint64_t>(offset) + 1, kZeroByteEnds);
}

// Finds the tabs before it decodes anything, so bytes that decoding writes cannot move a cut. The
// call is filled only when all three fields decode; on a fault it keeps what it held.
LineFault ReadBatchLine(char* line, std::size_t size, BatchCall& call) noexcept {
    std::array<char*, kBatchFields> start{};
    std::array<std::size_t, kBatchFields> length{};
    LineFault fault;
    char* cursor = line;
    char* const end = line + size;
    for (;;) {
        // When the cursor stands at the end, the search covers no bytes and finds no tab, so a
        // line that ends in a tab has an empty last field, and an empty line counts as one field.
        char* tab = static_cast<char*>(std::memchr(cursor, '\t', static_cast<std::size_t>(end - cursor)));
        char* fieldEnd = tab == nullptr ? end : tab;
        // Fields past the third are counted but not stored, which keeps the arrays in bounds while
        // the report gives the true number.
        if (fault.fieldCount < kBatchFields) {
            start[fault.fieldCount] = cursor;
            length[fault.fieldCount] = static_cast<std::size_t>(fieldEnd - cursor);
        }
        ++fault.fieldCount;
        if (tab == nullptr) break;
        cursor = tab + 1;
    }
    if (fault.fieldCount != kBatchFields) {
        fault.why = "but a line holds three: CANDIDATE TAB INSTALLED TAB KIND";
        return fault;
    }

    std::array<const char*, kBatchFields> text{};
    for (std::size_t i = 0; i < kBatchFields; ++i) {
        // Fields decode from left to right and the first faulty one ends the loop, so the fault
        // names the leftmost, numbered from 1.
        const DecodedField decoded = DecodeEscapes(start[i], length[i]);
        if (decoded.why != nullptr) {
            fault.why = decoded.why;
            fault.field = static_cast<int>(i + 1);
            fault.escape = decoded.escape;
            return fault;
        }
        // A null text stays distinct from an empty one, which points at its terminator.
        text[i] = decoded.isNull ? nullptr : start[i];
    }
    call.candidate = text[0];
    call.installed = text[1];
    call.kind = text[2];
    return fault;
}

}  // namespace brimsel::cli
