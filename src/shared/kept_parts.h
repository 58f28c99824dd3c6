// KeptParts: the "&" parts a text was cut into, kept in its record for the trace, which would cut them again.
#pragma once

#include <type_traits>

#include "shared/traced.h"
#include "text/split_text.h"

namespace brimsel {

struct KeptParts {
    LeadingPieces<2> pieces;
    constexpr void Keep(const LeadingPieces<2>& parts) noexcept { pieces = parts; }
};

// The shipped library keeps nothing: a record's member of this type takes no room.
struct NoParts {
    constexpr void Keep(const LeadingPieces<2>&) noexcept {}
};

using RecordParts = std::conditional_t<kTraced, KeptParts, NoParts>;

}  // namespace brimsel
