/* A Windows host that loads Brimsel.dll as an updater does and runs the case file through it. */
#include <windows.h>

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "support/case_file.h"
#include "support/exit_marker.h"

/* Loads the DLL, binds its three exports and sends every case through the 8-bit and the wide entry
   point, first on the main thread alone and then on HOST_THREADS threads at once. Each call goes
   through a boundary_call record, in which the assembly leaves the result and the stack pointer
   from either side of the call. A run holds the counts of one thread, while the case set, the wide
   texts and the bound addresses are shared and only read. main must widen the texts and bind the
   exports before the first run, and unloads the DLL only after all threads have ended. */
#define HOST_THREADS 8
/* Limits the printed lines per run, not the counts: failures past the tenth report still add to
   the totals. */
#define HOST_REPORTED_FAILURES 10

/* One call across the DLL boundary, with the stack misaligned on purpose and the stack pointer kept. */
typedef struct boundary_call {
    /* The assembly reaches the fields through offsetof, so they may change places, but a field of
       another width would no longer fit the movl, movq or pushl that reads or writes it. */
    FARPROC function;
    const void* args[3];
    /* Bytes taken off a 16-byte aligned stack pointer before an x86 call. The x64 assembly does
       not read it; there it only appears in reports. */
    unsigned int misalign;
    int result;
    /* Taken after the alignment but, on x86, before the arguments are pushed, so it equals
       sp_after only if the callee removed exactly the 12 bytes pushed. */
    uintptr_t sp_before;
    uintptr_t sp_after;
} boundary_call;

#if defined(__i386__)

/* Calls a stdcall function of three pointers; sp_after must equal sp_before, since the callee pops. */
static void call_stdcall3(boundary_call* call) {
    /* The old stack pointer waits in esi and the record's address in ebx, both of which a stdcall
       callee must preserve. Restoring from esi rather than by adding to esp lets the host go on
       after a callee that pops the wrong amount, so the difference can be reported. The arguments
       are pushed last to first, which leaves args[0] nearest the return address. */
    __asm__ volatile(
        "movl %%esp, %%esi\n\t"
        "andl $-16, %%esp\n\t"
        "subl %c[misalign](%%ebx), %%esp\n\t"
        "movl %%esp, %c[before](%%ebx)\n\t"
        "pushl %c[arg2](%%ebx)\n\t"
        "pushl %c[arg1](%%ebx)\n\t"
        "pushl %c[arg0](%%ebx)\n\t"
        "call *%c[function](%%ebx)\n\t"
        "movl %%eax, %c[result](%%ebx)\n\t"
        "movl %%esp, %c[after](%%ebx)\n\t"
        "movl %%esi, %%esp"
        :
        : "b"(call), [misalign] "i"(offsetof(boundary_call, misalign)),
          [before] "i"(offsetof(boundary_call, sp_before)), [after] "i"(offsetof(boundary_call, sp_after)),
          [arg0] "i"(offsetof(boundary_call, args[0])), [arg1] "i"(offsetof(boundary_call, args[1])),
          [arg2] "i"(offsetof(boundary_call, args[2])), [function] "i"(offsetof(boundary_call, function)),
          [result] "i"(offsetof(boundary_call, result))
        : "eax", "ecx", "edx", "esi", "memory", "cc");
}

/* Calls a function without arguments; the stack pointer must come back unchanged as well. */
static void call_plain0(boundary_call* call) {
    /* With nothing pushed but the 4-byte return address, misalign 0, 4, 8 and 12 enter the callee
       at 12, 8, 4 and 0 mod 16. In call_stdcall3 the three arguments and the return address make
       16 bytes, so there the same values give 0, 12, 8 and 4. */
    __asm__ volatile(
        "movl %%esp, %%esi\n\t"
        "andl $-16, %%esp\n\t"
        "subl %c[misalign](%%ebx), %%esp\n\t"
        "movl %%esp, %c[before](%%ebx)\n\t"
        "call *%c[function](%%ebx)\n\t"
        "movl %%eax, %c[result](%%ebx)\n\t"
        "movl %%esp, %c[after](%%ebx)\n\t"
        "movl %%esi, %%esp"
        :
        : "b"(call), [misalign] "i"(offsetof(boundary_call, misalign)),
          [before] "i"(offsetof(boundary_call, sp_before)), [after] "i"(offsetof(boundary_call, sp_after)),
          [function] "i"(offsetof(boundary_call, function)), [result] "i"(offsetof(boundary_call, result))
        : "eax", "ecx", "edx", "esi", "memory", "cc");
}

/* Between them the callee is entered with the stack pointer at each of 0, 4, 8 and 12 mod 16. */
static const unsigned int misalignments[] = {0, 4, 8, 12};
#elif defined(__x86_64__)
/* x64 has one convention: the caller aligns the stack to 16 bytes, leaves 32 bytes of shadow space for the
   register arguments and removes nothing after the call; the stack pointer must come back unchanged. */
static void call_stdcall3(boundary_call* call) {
    /* r12 and rbx are preserved by the callee, so they carry the old stack pointer and the record
       across the call. The 32 bytes of shadow space are a multiple of 16 and keep the alignment;
       without them the callee could store its register arguments over this function's own frame.
       Only eax is kept, as the result is an int. */
    __asm__ volatile(
        "movq %%rsp, %%r12\n\t"
        "andq $-16, %%rsp\n\t"
        "subq $32, %%rsp\n\t"
        "movq %%rsp, %c[before](%%rbx)\n\t"
        "movq %c[arg0](%%rbx), %%rcx\n\t"
        "movq %c[arg1](%%rbx), %%rdx\n\t"
        "movq %c[arg2](%%rbx), %%r8\n\t"
        "call *%c[function](%%rbx)\n\t"
        "movl %%eax, %c[result](%%rbx)\n\t"
        "movq %%rsp, %c[after](%%rbx)\n\t"
        "movq %%r12, %%rsp"
        :
        : "b"(call), [before] "i"(offsetof(boundary_call, sp_before)), [after] "i"(offsetof(boundary_call, sp_after)),
          [arg0] "i"(offsetof(boundary_call, args[0])), [arg1] "i"(offsetof(boundary_call, args[1])),
          [arg2] "i"(offsetof(boundary_call, args[2])), [function] "i"(offsetof(boundary_call, function)),
          [result] "i"(offsetof(boundary_call, result))
        : "rax", "rcx", "rdx", "r8", "r9", "r10", "r11", "r12", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5",
          "memory", "cc");
}

/* The shadow space is due even for a callee without arguments, so the stack is prepared just as in
   call_stdcall3. */
static void call_plain0(boundary_call* call) {
    __asm__ volatile(
        "movq %%rsp, %%r12\n\t"
        "andq $-16, %%rsp\n\t"
        "subq $32, %%rsp\n\t"
        "movq %%rsp, %c[before](%%rbx)\n\t"
        "call *%c[function](%%rbx)\n\t"
        "movl %%eax, %c[result](%%rbx)\n\t"
        "movq %%rsp, %c[after](%%rbx)\n\t"
        "movq %%r12, %%rsp"
        :
        : "b"(call), [before] "i"(offsetof(boundary_call, sp_before)), [after] "i"(offsetof(boundary_call, sp_after)),
          [function] "i"(offsetof(boundary_call, function)), [result] "i"(offsetof(boundary_call, result))
        : "rax", "rcx", "rdx", "r8", "r9", "r10", "r11", "r12", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5",
          "memory", "cc");
}

/* The convention fixes the alignment at the call, so there is no other to try. */
static const unsigned int misalignments[] = {0};
#else
#error "the loader host calls across the DLL boundary on x86 and x64 only"
#endif
/* Four on x86 and one on x64. A run makes this many rounds of one func01 call and two calls per
   case: 10 cases on x86 give 4 * (1 + 2 * 10) = 84 calls. */
#define MISALIGNMENTS (sizeof misalignments / sizeof misalignments[0])

/* A case's texts as UTF-16: ASCII unit for unit, a byte from 0x80 up as U+00E9; NULL stays NULL. */
typedef struct wide_case {
    /* In the order candidate, installed, kind, the same as the arguments of the call. main
       allocates them and frees them after the last run. */
    WCHAR* texts[3];
} wide_case;

/* The caller frees the result. NULL already stands for a text the case leaves out, so a failed
   allocation ends the program instead of returning NULL and turning the case into another one. */
static WCHAR* widened(const char* text) {
    size_t length, i;
    WCHAR* wide;
    if (text == NULL) return NULL;
    length = strlen(text);
    wide = (WCHAR*)malloc((length + 1) * sizeof *wide);
    if (wide == NULL) {
        fputs("out of memory\n", stderr);
        exit(1);
    }
    /* The loop includes i == length to copy the terminator. The cast to unsigned char matters
       where char is signed: a byte 0xC3 would otherwise be negative, pass as below 0x80 and be
       widened with its sign. A two-byte UTF-8 character becomes two units, so the length stays the
       same. */
    for (i = 0; i <= length; ++i) wide[i] = (unsigned char)text[i] < 0x80 ? (WCHAR)text[i] : (WCHAR)0xE9;
    return wide;
}

/* The counters have no lock because each thread works on a run of its own. */
typedef struct run {
    FARPROC versioncheck;
    FARPROC versioncheck_wide;
    FARPROC func01;
    /* Runs parallel to set->cases: wide[i] holds the texts of cases[i]. */
    const wide_case* wide;
    const brimsel_case_set* set;
    const char* who;
    size_t calls;
    /* Counts calls, while reported counts messages: a call with a wrong result and a moved stack
       pointer adds one here and two there. */
    size_t failed;
    size_t reported;
} run;

/* A case names its line and rule; func01 has no case. */
static void report(run* r, const char* what, const brimsel_case* c, unsigned int misalign) {
    char place[512] = "func01";
    if (c != NULL) brimsel_case_place(c, place, sizeof place);
    /* The counter rises even when nothing is printed; the values 0 to 9 before the increment let
       ten messages through. */
    if (r->reported++ < HOST_REPORTED_FAILURES)
        fprintf(stderr, "%s: %s, misalignment %u: %s\n", r->who, place, misalign, what);
}

/* Every case of the file, and func01, at every misalignment. */
static void run_cases(run* r) {
    size_t i, m;
    for (m = 0; m < MISALIGNMENTS; ++m) {
        boundary_call call;
        /* args stays unset here, since call_plain0 does not read it. */
        call.function = r->func01;
        call.misalign = misalignments[m];
        call_plain0(&call);
        ++r->calls;
        if (call.result != 1) report(r, "func01 did not return 1", NULL, call.misalign);
        if (call.sp_after != call.sp_before) report(r, "func01 moved the stack pointer", NULL, call.misalign);
        if (call.result != 1 || call.sp_after != call.sp_before) ++r->failed;
        for (i = 0; i < r->set->count; ++i) {
            const brimsel_case* c = &r->set->cases[i];
            call.function = r->versioncheck;
            call.args[0] = c->candidate;
            call.args[1] = c->installed;
            call.args[2] = c->kind;
            call.misalign = misalignments[m];
            call_stdcall3(&call);
            ++r->calls;
            if (call.result != c->expected) {
                char what[128];
                snprintf(what, sizeof what, "expected %s, got %s (%d)", brimsel_case_result_name(c->expected),
                         brimsel_case_result_name(call.result), call.result);
                report(r, what, c, call.misalign);
            }
            if (call.sp_after != call.sp_before) {
                char what[128];
                /* Negative when the callee leaves bytes behind: one that does not pop its three
                   x86 arguments ends 12 bytes lower and shows as -12. */
                snprintf(what, sizeof what, "the stack pointer moved by %ld bytes",
                         (long)((intptr_t)call.sp_after - (intptr_t)call.sp_before));
                report(r, what, c, call.misalign);
            }
            if (call.result != c->expected || call.sp_after != call.sp_before) ++r->failed;
            /* The record is used again with the same misalignment; the assembly overwrites the
               result and both stack pointers. The wide call must give the same answer as the 8-bit
               one, so it is held to the same c->expected. */
            call.function = r->versioncheck_wide;
            call.args[0] = r->wide[i].texts[0];
            call.args[1] = r->wide[i].texts[1];
            call.args[2] = r->wide[i].texts[2];
            call_stdcall3(&call);
            ++r->calls;
            if (call.result != c->expected) {
                char what[128];
                snprintf(what, sizeof what, "VersioncheckW: expected %s, got %s (%d)", brimsel_case_result_name(c->expected),
                         brimsel_case_result_name(call.result), call.result);
                report(r, what, c, call.misalign);
            }
            if (call.sp_after != call.sp_before) {
                char what[128];
                snprintf(what, sizeof what, "VersioncheckW moved the stack pointer by %ld bytes",
                         (long)((intptr_t)call.sp_after - (intptr_t)call.sp_before));
                report(r, what, c, call.misalign);
            }
            if (call.result != c->expected || call.sp_after != call.sp_before) ++r->failed;
        }
    }
}

/* The exit code is 0 whatever the cases gave; run_threads reads the failures from the run itself. */
static DWORD WINAPI thread_main(LPVOID parameter) {
    run_cases((run*)parameter);
    return 0;
}

/* Binds an export by name and by ordinal; both must give the same address. */
static FARPROC bind_export(HMODULE library, const char* name, WORD ordinal) {
    const FARPROC by_name = GetProcAddress(library, name);
    /* MAKEINTRESOURCEA puts the ordinal into the low word of a pointer whose other bits are zero,
       which is how GetProcAddress tells an ordinal from a name. */
    const FARPROC by_ordinal = GetProcAddress(library, MAKEINTRESOURCEA(ordinal));
    if (by_name == NULL || by_ordinal == NULL || by_name != by_ordinal) {
        fprintf(stderr, "%s: by name %p, by ordinal %u %p\n", name, (void*)(uintptr_t)by_name, ordinal,
                (void*)(uintptr_t)by_ordinal);
        return NULL;
    }
    return by_name;
}

/* Goes on after a mismatch, so a single start of the host lists every wrong export; the return is
   0 or -1. */
static int bind_exports(HMODULE library, run* r) {
    /* Forms of the names with stdcall's underscore and @12, for three arguments of 4 bytes, and
       DllMain. GetProcAddress matches a name exactly, so the plain names can resolve while these
       must not. */
    static const char* const decorated[] = {"_Versioncheck@12", "Versioncheck@12", "_Versioncheck", "_func01",
                                            "_VersioncheckW@12", "VersioncheckW@12", "DllMain"};
    size_t i;
    int bad = 0;
    r->versioncheck = bind_export(library, "Versioncheck", 1);
    r->func01 = bind_export(library, "func01", 2);
    r->versioncheck_wide = bind_export(library, "VersioncheckW", 3);
    if (r->versioncheck == NULL || r->func01 == NULL || r->versioncheck_wide == NULL) bad = 1;
    /* The first ordinal past the three bound above; a further export at 4 needs this check changed
       with it. */
    if (GetProcAddress(library, MAKEINTRESOURCEA(4)) != NULL) {
        fprintf(stderr, "ordinal 4 is exported\n");
        bad = 1;
    }
    for (i = 0; i < sizeof decorated / sizeof decorated[0]; ++i) {
        if (GetProcAddress(library, decorated[i]) != NULL) {
            fprintf(stderr, "%s is exported\n", decorated[i]);
            bad = 1;
        }
    }
    return bad ? -1 : 0;
}

/* Runs the cases on several threads started together. */
static size_t run_threads(const run* model, size_t* calls) {
    HANDLE threads[HOST_THREADS];
    /* The threads work directly on these runs and names in this stack frame, so the function may
       return only after all of them have ended. */
    run runs[HOST_THREADS];
    char names[HOST_THREADS][16];
    size_t failed = 0;
    int i;
    for (i = 0; i < HOST_THREADS; ++i) {
        runs[i] = *model;
        /* The model arrives with the main thread's counts, which would otherwise be added again
           for each thread. */
        runs[i].calls = runs[i].failed = runs[i].reported = 0;
        snprintf(names[i], sizeof names[i], "thread %d", i);
        runs[i].who = names[i];
        /* Created suspended, so that all threads exist before the first one starts and their calls
           overlap as far as possible. */
        threads[i] = CreateThread(NULL, 0, thread_main, &runs[i], CREATE_SUSPENDED, NULL);
        if (threads[i] == NULL) {
            fprintf(stderr, "CreateThread failed: %lu\n", (unsigned long)GetLastError());
            exit(1);
        }
    }
    for (i = 0; i < HOST_THREADS; ++i) ResumeThread(threads[i]);
    /* TRUE waits for all handles, not just one. A single wait takes at most MAXIMUM_WAIT_OBJECTS,
       64, which bounds HOST_THREADS. */
    if (WaitForMultipleObjects(HOST_THREADS, threads, TRUE, INFINITE) == WAIT_FAILED) {
        fprintf(stderr, "WaitForMultipleObjects failed: %lu\n", (unsigned long)GetLastError());
        exit(1);
    }
    for (i = 0; i < HOST_THREADS; ++i) {
        CloseHandle(threads[i]);
        failed += runs[i].failed;
        *calls += runs[i].calls;
    }
    return failed;
}

int main(int argc, char** argv) {
    HMODULE library;
    brimsel_case_set set;
    run main_run = {0};
    size_t failed, calls, i;
    wide_case* wide;
    brimsel_mark_start();
    if (argc != 2) {
        fprintf(stderr, "usage: %s CASE-FILE\n", argv[0]);
        return 2;
    }
    if (brimsel_case_set_load(argv[1], &set) != 0) return 1;
    /* One element more than needed, because calloc may return NULL for a size of zero and an empty
       set would then look like a failed allocation. */
    wide = (wide_case*)calloc(set.count + 1, sizeof *wide);
    if (wide == NULL) return 1;
    for (i = 0; i < set.count; ++i) {
        wide[i].texts[0] = widened(set.cases[i].candidate);
        wide[i].texts[1] = widened(set.cases[i].installed);
        wide[i].texts[2] = widened(set.cases[i].kind);
    }
    /* By file name alone, as the hosts do: the DLL lies beside this program. */
    library = LoadLibraryA("Brimsel.dll");
    if (library == NULL) {
        fprintf(stderr, "LoadLibrary(Brimsel.dll) failed: %lu\n", (unsigned long)GetLastError());
        return 1;
    }
    if (bind_exports(library, &main_run) != 0) return 1;
    main_run.set = &set;
    main_run.wide = wide;
    main_run.who = "main thread";
    run_cases(&main_run);
    /* Set before run_threads, which adds its own calls to this value. */
    calls = main_run.calls;
    failed = main_run.failed + run_threads(&main_run, &calls);
    /* Gives back the one reference LoadLibraryA took, so the module should be gone; the addresses
       in main_run must not be called from here on. */
    if (!FreeLibrary(library)) {
        fprintf(stderr, "FreeLibrary failed: %lu\n", (unsigned long)GetLastError());
        ++failed;
    } else if (GetModuleHandleA("Brimsel.dll") != NULL) {
        fprintf(stderr, "Brimsel.dll is still loaded after FreeLibrary\n");
        ++failed;
    }
    for (i = 0; i < set.count; ++i) {
        free(wide[i].texts[0]);
        free(wide[i].texts[1]);
        free(wide[i].texts[2]);
    }
    free(wide);
    brimsel_case_set_free(&set);
    printf("%lu calls on %d threads: %lu passed, %lu failed\n", (unsigned long)calls, HOST_THREADS + 1,
           (unsigned long)(calls - failed), (unsigned long)failed);
    if (failed != 0) return 1;
    /* Reached only with no failure counted; each early return and each exit(1) above skips it. */
    brimsel_mark_clean_exit();
    return 0;
}
