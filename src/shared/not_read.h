// NotRead: the answer, and the trace's reason, for a version text that did not read.
#pragma once

#include <cstddef>

#include "brimsel.h"
#include "shared/parse_status.h"
#include "shared/trace.h"

namespace brimsel {

// RESULT_INVALID; entry is the list position of the text that did not read, 0 for a text of its own.
[[gnu::cold]] inline int NotRead(Trace* trace, ParseStatus status, std::size_t entry) noexcept {
    if (status == ParseStatus::kEmptyPiece) {
        if (entry == 0) return Verdict(trace, RESULT_INVALID, "the candidate's name or version is empty");
        return Verdict(trace, RESULT_INVALID, "entry ", entry, ": the name or version is empty");
    }
    return Verdict(trace, RESULT_INVALID, "malformed: ", MalformedReason(status));
}

}  // namespace brimsel
