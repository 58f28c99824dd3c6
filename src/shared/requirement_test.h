// TestRequirement: whether an installed entry meets the candidate's lowest required version.
#pragma once

#include <cstddef>
#include <cstdint>

#include "brimsel.h"
#include "shared/trace.h"

namespace brimsel {

// A required value of 0 is always met; otherwise the held value must reach it. entry is the list position
// of the entry whose required value is held, 0 for a list without entries (which holds 0).
constexpr RequirementCheck TestRequirement(std::int32_t required, std::int32_t held, std::size_t entry) noexcept {
    if (required == 0) return {RESULT_APPLY, Requirement::kNoRequiredVersion, required, held, entry};
    if (required > held)
        return {RESULT_NOT_APPLICABLE, entry == 0 ? Requirement::kAboveNoEntry : Requirement::kAboveEntry, required,
                held, entry};
    return {RESULT_APPLY, Requirement::kMetByEntry, required, held, entry};
}

}  // namespace brimsel
