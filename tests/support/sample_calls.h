/* A few calls of each kind with their answers, for the hosts built against an installed or packaged Brimsel. */
#ifndef BRIMSEL_SAMPLE_CALLS_H
#define BRIMSEL_SAMPLE_CALLS_H

#include <brimsel.h>

typedef struct brimsel_sample_call {
    const char* candidate;
    const char* installed;
    const char* kind;
    int expected;
} brimsel_sample_call;

static const brimsel_sample_call brimsel_sample_calls[] = {
    {"CORE 1.2.0&BASE 1.1.0", "BASE 1.1.5", "SYSTEM", RESULT_APPLY},
    {"OPTA-1.20=ON&CORE 2.50", "OPTA-1.10=OFF&CORE 2.00", "OPTION", RESULT_NOT_APPLICABLE},
    {"Foo-1.2", "Foo-1.2", "ADD-IN_UPDATESCHECK", RESULT_SKIP},
    {"Foo-1.2", "Foo-1.1", "add-in", RESULT_INVALID},
};
#define BRIMSEL_SAMPLE_CALLS (sizeof brimsel_sample_calls / sizeof brimsel_sample_calls[0])

#endif
