// The two exported functions.
#include "entry/brimsel.h"
#include "entry/judge.h"

extern "C" int BRIMSEL_CALL Versioncheck(const char* candidate, const char* installed,
                                         const char* kind) noexcept {
    return brimsel::Judge(candidate, installed, kind, nullptr);
}

extern "C" int func01(void) noexcept { return 1; }
