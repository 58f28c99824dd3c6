// The command line's exit status for each result code.
#pragma once

#include "entry/brimsel.h"

namespace brimsel::cli {

inline constexpr int kUsageError = 64;

constexpr int ExitStatus(int result) noexcept {
    switch (result) {
        case RESULT_APPLY: return 0;
        case RESULT_SKIP: return 1;
        case RESULT_NOT_APPLICABLE: return 2;
        default: return 3;
    }
}

}  // namespace brimsel::cli
