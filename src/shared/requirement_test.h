// RequirementTest: whether an installed entry meets the candidate's lowest required version.
#pragma once

#include <cstddef>

#include "brimsel.h"
#include "shared/trace.h"

namespace brimsel {

// The requirement half of a rule line for a decision that tests no requirement.
inline constexpr char kVersionDecidesAlone[] = ", so no requirement is tested";
inline constexpr char kUpdateCheckTestsNoRequirement[] = ", and update-check mode tests no requirement";
inline constexpr char kNothingTested[] = ": no version is compared, and no requirement is tested";

// A required value of 0 is always met; otherwise the entry's required value must reach it. entry is
// the list position of the entry whose required value is held (0 for a list without entries); the
// rule line begins with before..., the half of the decision that came first.
template <class... Before>
[[gnu::always_inline]] inline int RequirementTest(int requiredValue, int entryRequiredValue, std::size_t entry,
                                                  Trace* trace, const Before&... before) noexcept {
    if (requiredValue == 0)
        return Verdict(trace, RESULT_APPLY, before..., "the candidate has no required version");
    if (requiredValue > entryRequiredValue)
        return Verdict(trace, RESULT_NOT_APPLICABLE, before..., "required version ", requiredValue,
                       " is greater than ", HeldBy{entry, entryRequiredValue});
    return Verdict(trace, RESULT_APPLY, before..., "required version ", requiredValue, " is not greater than ",
                   HeldBy{entry, entryRequiredValue});
}

}  // namespace brimsel
