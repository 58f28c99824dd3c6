/* A C host that loads the shared library by path, binds both exports by name and runs the case file. */
#include <dlfcn.h>
#include <stdio.h>

#include "brimsel.h"
#include "support/case_file.h"

/* Compares the answers of the two exports, reached through pointers of these types, with those the
   case file expects. A wrong command line exits with 2; a failed load, a missing export or a wrong
   answer exits with 1. func01 is asked before the cases and again after them, and the library
   stays open until that last call, since both pointers lead into it. */
typedef int (*versioncheck_fn)(const char*, const char*, const char*);
typedef int (*func01_fn)(void);

int main(int argc, char** argv) {
    void* library;
    versioncheck_fn versioncheck;
    func01_fn func01_export;
    brimsel_case_set set;
    size_t i;
    size_t failed = 0;
    if (argc != 3) {
        fprintf(stderr, "usage: %s LIBRARY CASE-FILE\n", argv[0]);
        return 2;
    }
    /* RTLD_NOW resolves the library's undefined functions here, so a missing one fails at this
       check and not in the middle of the cases. RTLD_LOCAL keeps its symbols out of global lookup. */
    library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    *(void**)&versioncheck = dlsym(library, "Versioncheck");
    *(void**)&func01_export = dlsym(library, "func01");
    if (versioncheck == NULL || func01_export == NULL) {
        fprintf(stderr, "dlsym: an export is missing\n");
        return 1;
    }
    if (func01_export() != 1) {
        fprintf(stderr, "func01 did not return 1\n");
        return 1;
    }
    if (brimsel_case_set_load(argv[2], &set) != 0) return 1;
    for (i = 0; i < set.count; ++i) {
        const brimsel_case* c = &set.cases[i];
        const int got = versioncheck(c->candidate, c->installed, c->kind);
        if (got != c->expected) {
            char place[512];
            brimsel_case_place(c, place, sizeof place);
            fprintf(stderr, "%s: expected %s, got %s (%d)\n", place, brimsel_case_result_name(c->expected),
                    brimsel_case_result_name(got), got);
            ++failed;
        }
    }
    printf("%lu calls: %lu passed, %lu failed\n", (unsigned long)set.count,
           (unsigned long)(set.count - failed), (unsigned long)failed);
    brimsel_case_set_free(&set);
    /* This runs after the counts are printed, so a wrong answer here shows only in the exit
       status. */
    if (func01_export() != 1) failed++;
    dlclose(library);
    return failed == 0 ? 0 : 1;
}
