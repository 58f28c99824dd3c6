// RequirementTest: whether an installed entry meets the candidate's lowest required version.
#pragma once

#include "brimsel.h"
#include "shared/trace.h"

namespace brimsel {

// A required value of 0 is always met; otherwise the entry's required value must reach it.
inline int RequirementTest(int requiredValue, int entryRequiredValue, Trace* trace) noexcept {
    if (requiredValue == 0) return Verdict(trace, RESULT_APPLY, "the candidate has no required version");
    if (requiredValue > entryRequiredValue)
        return Verdict(trace, RESULT_NOT_APPLICABLE, "required version ", requiredValue,
                       " is greater than the entry's ", entryRequiredValue);
    return Verdict(trace, RESULT_APPLY, "required version ", requiredValue, " is not greater than the entry's ",
                   entryRequiredValue);
}

}  // namespace brimsel
