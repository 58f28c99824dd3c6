// Versioncheck and func01, the 8-bit exports.
#include "brimsel.h"
#include "entry/judge.h"
#include "entry/realign_stack.h"

// Passes the three texts on to Judge with a null trace, so no steps are reported; func01 just
// returns 1.
extern "C" BRIMSEL_REALIGN_STACK int BRIMSEL_CALL Versioncheck(const char* candidate, const char* installed,
                                                               const char* kind) noexcept {
    return brimsel::Judge(candidate, installed, kind, nullptr);
}

extern "C" BRIMSEL_REALIGN_STACK int func01(void) noexcept { return 1; }
