/* Uses every name that brimsel.h declares, in the C and C++ that every standard since C89 and C++98 accepts. */
#include <brimsel.h>
#include <brimsel.h>

typedef int(BRIMSEL_CALL* versioncheck_function)(const char*, const char*, const char*);
typedef int(BRIMSEL_CALL* versioncheck_wide_function)(const BRIMSEL_CHAR16*, const BRIMSEL_CHAR16*, const BRIMSEL_CHAR16*);

int brimsel_header_use(void);

int brimsel_header_use(void) {
    versioncheck_function versioncheck = Versioncheck;
    versioncheck_wide_function versioncheck_wide = VersioncheckW;
    static const BRIMSEL_CHAR16 kind[] = {'S', 'Y', 'S', 'T', 'E', 'M', 0};
    int (*one)(void) = func01;
    static const int codes[4] = {RESULT_APPLY, RESULT_SKIP, RESULT_NOT_APPLICABLE, RESULT_INVALID};
    const int result = versioncheck("CORE 1.2.0", "CORE 1.1.0", "SYSTEM");
    int i;
    if (versioncheck_wide(0, 0, kind) != RESULT_SKIP) return 0;
    for (i = 0; i < 4; ++i)
        if (result == codes[i]) return one();
    return 0;
}
