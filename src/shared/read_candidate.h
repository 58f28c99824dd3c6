// ReadCandidate: the byte test and the parse of a candidate, which OPTION and ADD-IN share.
#pragma once

#include <string_view>

#include "brimsel.h"
#include "shared/describe.h"
#include "shared/not_read.h"
#include "shared/parse_status.h"
#include "shared/trace.h"
#include "text/byte_set.h"
#include "text/tested_text.h"

namespace brimsel {

// 0 when the candidate holds only the kind's bytes and read into record by Read(record, text, marks or
// null); else the result that answers the call.
template <const ByteSet& Bytes, auto Read, char... Delimiters, class Record>
[[gnu::always_inline]] inline int ReadCandidate(std::string_view candidate, std::string_view kindName, Trace* trace, Record& record) noexcept {
    const auto tested = TestAndMark<Bytes, Delimiters...>(candidate);
    if (tested.firstOutside != std::string_view::npos)
        return Verdict(trace, RESULT_INVALID, "the candidate holds ", ByteAt{candidate, tested.firstOutside},
                       ", outside the ", kindName, " set");
    Note(trace, "parsing the candidate ", Quoted{candidate});
    if (const ParseStatus parsed = Read(record, candidate, tested.marked ? &tested.scan.marks : nullptr);
        parsed != ParseStatus::kRead)
        return NotRead(trace, parsed, 0);
    Describe(trace, Whose{"candidate"}, record);
    return 0;
}

}  // namespace brimsel
