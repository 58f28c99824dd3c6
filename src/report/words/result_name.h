// ResultName: the name of a result code, as the header spells it.
#pragma once

#include <string_view>

#include "brimsel.h"

namespace brimsel::report {

constexpr std::string_view ResultName(int result) noexcept {
    switch (result) {
        case RESULT_APPLY: return "RESULT_APPLY";
        case RESULT_SKIP: return "RESULT_SKIP";
        case RESULT_NOT_APPLICABLE: return "RESULT_NOT_APPLICABLE";
        case RESULT_INVALID: return "RESULT_INVALID";
        default: return "RESULT_UNKNOWN";
    }
}

}  // namespace brimsel::report
