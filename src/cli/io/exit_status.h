// The command line's exit status for each result code, and for each way a run can fail.
#pragma once

#include "brimsel.h"

namespace brimsel::cli {

inline constexpr int kUsageError = 64;
inline constexpr int kMalformedInput = 65;
inline constexpr int kCannotOpenInput = 66;
inline constexpr int kInternalFailure = 70;
inline constexpr int kReadOrWriteFailure = 74;

constexpr int ExitStatus(int result) noexcept {
    switch (result) {
        case RESULT_APPLY: return 0;
        case RESULT_SKIP: return 1;
        case RESULT_NOT_APPLICABLE: return 2;
        default: return 3;
    }
}

}  // namespace brimsel::cli
