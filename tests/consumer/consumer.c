/* A host built against an installed Brimsel: one call of each kind, and func01. */
#include <stdio.h>

#include <brimsel.h>

#include "../support/sample_calls.h"

/* Runs the shared sample calls and then func01, counting wrong answers instead of stopping at the
   first, so one run shows them all. Each mismatch goes to stderr, the single success line to
   stdout, and the exit status is 1 if anything differed. */
int main(void) {
    int failures = 0;
    size_t i;
    for (i = 0; i < BRIMSEL_SAMPLE_CALLS; ++i) {
        const brimsel_sample_call* call = &brimsel_sample_calls[i];
        const int result = Versioncheck(call->candidate, call->installed, call->kind);
        if (result != call->expected) {
            fprintf(stderr, "Versioncheck(%s, %s, %s) = %d, expected %d\n", call->candidate, call->installed,
                    call->kind, result, call->expected);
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
