// NothingInstalled: the answer of every kind when nothing is installed.
#pragma once

#include "brimsel.h"
#include "shared/mode.h"
#include "shared/trace.h"

namespace brimsel {

inline int NothingInstalled(int mode, Trace* trace) {
    if (mode == kInstallMode) return Verdict(trace, RESULT_APPLY, "nothing is installed, install mode");
    if (mode == kUpdateCheckMode)
        return Verdict(trace, RESULT_SKIP, "nothing is installed, update-check mode");
    return Verdict(trace, RESULT_INVALID, "unknown mode ", mode);
}

}  // namespace brimsel
