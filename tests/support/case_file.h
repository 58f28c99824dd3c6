/* Reader of the whole-call case file that every test host runs through Versioncheck. */
#ifndef BRIMSEL_CASE_FILE_H
#define BRIMSEL_CASE_FILE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One call: the three texts (NULL where the file says \N) and the expected result. */
typedef struct brimsel_case {
    const char* candidate;
    const char* installed;
    const char* kind;
    int expected;
    long line;
    const char* rule; /* the heading the row stands under: the rule it exercises */
} brimsel_case;

typedef struct brimsel_case_set {
    brimsel_case* cases;
    size_t count;
    char* storage;
    char** kinds;
    size_t kind_count;
} brimsel_case_set;

/* Lines are CANDIDATE TAB INSTALLED TAB KIND TAB RESULT [TAB UPDATE-CHECK RESULT]; a fifth
   field turns the row into two calls, KIND and KIND_UPDATESCHECK. Fields take the escapes
   \t \n \\ \xHH and, alone, \N for a null text. A line "## RULE" heads the rows below it, up to
   the next heading, and every row needs one; blank lines and other lines starting with # are
   skipped. Returns 0, or -1 with a message on stderr. */
int brimsel_case_set_load(const char* path, brimsel_case_set* set);
void brimsel_case_set_free(brimsel_case_set* set);

/* Decodes the escapes of one field in place; returns 0, 1 for \N, or -1 for a bad escape. */
int brimsel_case_decode_field(char* field);

const char* brimsel_case_result_name(int result);

/* "line N, rule: RULE", the place of a row in its file, for a failure's message; at most size bytes. */
void brimsel_case_place(const brimsel_case* item, char* out, size_t size);

#ifdef __cplusplus
}
#endif

#endif
