/* Uses every name that brimsel.h declares, in the C and C++ that every standard since C89 and C++98 accepts. */
#include <brimsel.h>
#include <brimsel.h>

typedef int(BRIMSEL_CALL* versioncheck_function)(const char*, const char*, const char*);

int brimsel_header_use(void);

int brimsel_header_use(void) {
    versioncheck_function versioncheck = Versioncheck;
    int (*one)(void) = func01;
    static const int codes[4] = {RESULT_APPLY, RESULT_SKIP, RESULT_NOT_APPLICABLE, RESULT_INVALID};
    const int result = versioncheck("CORE 1.2.0", "CORE 1.1.0", "SYSTEM");
    int i;
    for (i = 0; i < 4; ++i)
        if (result == codes[i]) return one();
    return 0;
}
