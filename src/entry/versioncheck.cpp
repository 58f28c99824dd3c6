// The two exported functions.
#include "brimsel.h"
#include "entry/judge.h"

// 32-bit Windows hosts may enter with the stack aligned to 4 bytes only; the code inside assumes 16.
#if defined(_WIN32) && defined(__i386__)
#define BRIMSEL_REALIGN_STACK __attribute__((force_align_arg_pointer))
#else
#define BRIMSEL_REALIGN_STACK
#endif

extern "C" BRIMSEL_REALIGN_STACK int BRIMSEL_CALL Versioncheck(const char* candidate, const char* installed,
                                                               const char* kind) noexcept {
    return brimsel::Judge(candidate, installed, kind, nullptr);
}

extern "C" BRIMSEL_REALIGN_STACK int func01(void) noexcept { return 1; }
