/* A host built against an installed Brimsel: one call of each kind, and func01. */
#include <stdio.h>

#include <brimsel.h>

int main(void) {
    static const struct {
        const char* candidate;
        const char* installed;
        const char* kind;
        int expected;
    } calls[] = {
        {"CORE 1.2.0&BASE 1.1.0", "BASE 1.1.5", "SYSTEM", RESULT_APPLY},
        {"OPTA-1.20=ON&CORE 2.50", "OPTA-1.10=OFF&CORE 2.00", "OPTION", RESULT_NOT_APPLICABLE},
        {"Foo-1.2", "Foo-1.2", "ADD-IN_UPDATESCHECK", RESULT_SKIP},
        {"Foo-1.2", "Foo-1.1", "add-in", RESULT_INVALID},
    };
    int failures = 0;
    size_t i;
    for (i = 0; i < sizeof calls / sizeof calls[0]; ++i) {
        const int result = Versioncheck(calls[i].candidate, calls[i].installed, calls[i].kind);
        if (result != calls[i].expected) {
            fprintf(stderr, "Versioncheck(%s, %s, %s) = %d, expected %d\n", calls[i].candidate,
                    calls[i].installed, calls[i].kind, result, calls[i].expected);
            ++failures;
        }
    }
    if (func01() != 1) {
        fputs("func01 did not return 1\n", stderr);
        ++failures;
    }
    if (failures == 0) puts("consumer: all calls answered as expected");
    return failures == 0 ? 0 : 1;
}
