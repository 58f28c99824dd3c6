/* A host built for Microsoft's ABI without its SDK or C runtime: linked against Brimsel.lib, it imports only
   from Brimsel.dll and KERNEL32.dll, and makes each sample call through the header's declarations, with
   8-bit and with wide texts. */
#include <brimsel.h>

#include "../support/sample_calls.h"

/* Declares by hand the KERNEL32 functions it needs, then walks the sample table, making the 8-bit
   and the wide call for each row and printing a line for each wrong answer. Text and numbers reach
   standard output through write_text. The start function has no caller to return to and ends the
   process with 0 or 1. */
typedef void* HANDLE;
/* The cast wraps -11 to 4294967285, since the parameter is unsigned. */
#define STD_OUTPUT_HANDLE ((unsigned long)-11)
__declspec(dllimport) HANDLE __stdcall GetStdHandle(unsigned long which);
__declspec(dllimport) int __stdcall WriteFile(HANDLE file, const void* bytes, unsigned long count,
                                              unsigned long* written, void* overlapped);
__declspec(dllimport) __declspec(noreturn) void __stdcall ExitProcess(unsigned int code);

static void write_text(const char* text) {
    unsigned long length = 0, written;
    while (text[length] != '\0') ++length;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, length, &written, 0);
}

static void write_number(int value) {
    /* Filled from the end: -42 puts '2' at 14, '4' at 13 and '-' at 12. The longest value,
       -2147483648, needs 11 characters and the terminator. */
    char digits[16];
    int at = 15;
    const int negative = value < 0;
    /* Negated as unsigned, because the smallest int has no positive counterpart. */
    unsigned int magnitude = negative ? 0u - (unsigned int)value : (unsigned int)value;
    digits[at] = '\0';
    /* The body runs once even for 0, which prints as "0". */
    do {
        digits[--at] = (char)('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0u);
    if (negative) digits[--at] = '-';
    write_text(&digits[at]);
}

/* The sample texts are ASCII: each byte is its own UTF-16 code unit. */
static const BRIMSEL_CHAR16* widened(const char* text, BRIMSEL_CHAR16* wide, unsigned int room) {
    unsigned int i = 0;
    if (text == 0) return 0;
    /* Keeps one unit free for the terminator, so room must be at least 1 and a room of 64 takes 63
       units; a longer text is cut. */
    while (text[i] != '\0' && i + 1 < room) {
        wide[i] = (BRIMSEL_CHAR16)(unsigned char)text[i];
        ++i;
    }
    wide[i] = 0;
    return wide;
}

static void report(const char* entry, const brimsel_sample_call* call, int result) {
    write_text(entry);
    write_text("(");
    write_text(call->candidate);
    write_text(", ");
    write_text(call->installed);
    write_text(", ");
    write_text(call->kind);
    write_text(") = ");
    write_number(result);
    write_text(", expected ");
    write_number(call->expected);
    write_text("\n");
}

void brimsel_host_start(void);

void brimsel_host_start(void) {
    unsigned int failures = 0;
    unsigned int i;
    for (i = 0; i < BRIMSEL_SAMPLE_CALLS; ++i) {
        /* One buffer per argument, as all three are in use during one call; the next row
           overwrites them. */
        static BRIMSEL_CHAR16 candidate[512], installed[512], kind[64];
        const brimsel_sample_call* call = &brimsel_sample_calls[i];
        int result = Versioncheck(call->candidate, call->installed, call->kind);
        if (result != call->expected) {
            report("Versioncheck", call, result);
            ++failures;
        }
        result = VersioncheckW(widened(call->candidate, candidate, 512), widened(call->installed, installed, 512),
                               widened(call->kind, kind, 64));
        if (result != call->expected) {
            report("VersioncheckW", call, result);
            ++failures;
        }
    }
    if (func01() != 1) {
        write_text("func01 did not return 1\n");
        ++failures;
    }
    if (failures == 0) write_text("MSVC-ABI host: all calls answered as expected\n");
    ExitProcess(failures == 0 ? 0 : 1);
}
