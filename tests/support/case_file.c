/* Reader of the whole-call case file: one row a line under the heading of its rule, escapes decoded in place. */
#include "case_file.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define BRIMSEL_CASE_FIELDS 5

/* Read in both directions: from value to name for messages, and from name to value for the rows. */
static const struct {
    const char* name;
    int value;
} result_names[] = {
    {"RESULT_APPLY", 1},
    {"RESULT_SKIP", -1},
    {"RESULT_NOT_APPLICABLE", -2},
    {"RESULT_INVALID", 0x800000},
};

/* Gives a static string that the caller must not free; a value outside the table still gets a
   printable name. */
const char* brimsel_case_result_name(int result) {
    size_t i;
    for (i = 0; i < sizeof result_names / sizeof result_names[0]; ++i)
        if (result_names[i].value == result) return result_names[i].name;
    return "RESULT_UNKNOWN";
}

/* The match is exact, case and spaces included; on -1 the caller's value is left untouched. */
static int result_from_name(const char* name, int* value) {
    size_t i;
    for (i = 0; i < sizeof result_names / sizeof result_names[0]; ++i) {
        if (strcmp(result_names[i].name, name) == 0) {
            *value = result_names[i].value;
            return 0;
        }
    }
    return -1;
}

static int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/* Decoding in place works because an escape of two or four bytes becomes one, so the write
   position never passes the read position: the five bytes a\x41 become aA. For \N the text stays
   as it is, and after -1 it may be partly overwritten. */
int brimsel_case_decode_field(char* field) {
    char* out = field;
    const char* in = field;
    /* Only a field that is \N and nothing else is null; \N inside a longer text reaches the
       default case and is refused. */
    if (strcmp(field, "\\N") == 0) return 1;
    while (*in != '\0') {
        if (*in != '\\') {
            *out++ = *in++;
            continue;
        }
        ++in;
        switch (*in) {
            case 't': *out++ = '\t'; ++in; break;
            case 'n': *out++ = '\n'; ++in; break;
            case '\\': *out++ = '\\'; ++in; break;
            case 'x': {
                const int high = hex_digit(in[1]);
                /* The second digit is read only when the first is a hex digit, so a field ending
                   in \x is not read past its terminator. */
                const int low = high < 0 ? -1 : hex_digit(in[2]);
                /* \x00 is refused because a zero byte would cut the text short. Otherwise \x4A
                   gives 4 * 16 + 10 = 74, the letter J. */
                if (low < 0 || (high == 0 && low == 0)) return -1;
                *out++ = (char)(high * 16 + low);
                in += 3;
                break;
            }
            /* A lone backslash at the end of the field lands here too, on the terminator. */
            default: return -1;
        }
    }
    *out = '\0';
    return 0;
}

/* Returns a zero-terminated block that the caller frees, or NULL when the file cannot be opened or
   memory runs out. An empty file gives an empty string, not NULL. */
static char* read_whole_file(const char* path) {
    FILE* file = fopen(path, "rb");
    char* data = NULL;
    size_t size = 0;
    size_t capacity = 0;
    size_t got;
    if (file == NULL) return NULL;
    do {
        /* Keeps at least 4096 bytes free before each read; the capacity goes 0, 8192, 24576,
           57344. */
        if (capacity - size < 4096) {
            char* grown = (char*)realloc(data, capacity * 2 + 8192);
            if (grown == NULL) {
                free(data);
                fclose(file);
                return NULL;
            }
            data = grown;
            capacity = capacity * 2 + 8192;
        }
        /* One byte is held back from each read, so the terminator fits after the loop. */
        got = fread(data + size, 1, capacity - size - 1, file);
        size += got;
    } while (got > 0);
    fclose(file);
    data[size] = '\0';
    return data;
}

/* Appends a copy of the item; its text pointers are copied, not the texts. The capacity goes 0,
   64, 192, and on failure the set keeps its old array for brimsel_case_set_free. */
static int add_case(brimsel_case_set* set, size_t* capacity, const brimsel_case* item) {
    if (set->count == *capacity) {
        const size_t grown_capacity = *capacity * 2 + 64;
        brimsel_case* grown = (brimsel_case*)realloc(set->cases, grown_capacity * sizeof *grown);
        if (grown == NULL) return -1;
        set->cases = grown;
        *capacity = grown_capacity;
    }
    set->cases[set->count++] = *item;
    return 0;
}

/* Makes the kind of the second call, ADD-IN to ADD-IN_UPDATESCHECK, in a block the set owns. Each
   text has its own block, so cases that point at one stay valid when the kinds array moves. */
static char* update_kind(brimsel_case_set* set, const char* kind) {
    static const char suffix[] = "_UPDATESCHECK";
    char** grown = (char**)realloc(set->kinds, (set->kind_count + 1) * sizeof *grown);
    char* text;
    if (grown == NULL) return NULL;
    /* Stored before the next allocation can fail, since realloc may have freed the old array; the
       count rises only once the text exists. */
    set->kinds = grown;
    text = (char*)malloc(strlen(kind) + sizeof suffix);
    if (text == NULL) return NULL;
    strcpy(text, kind);
    strcat(text, suffix);
    set->kinds[set->kind_count++] = text;
    return text;
}

/* Always returns -1, so a caller can report and give up in one statement. */
static int fail(const char* path, long line, const char* why) {
    fprintf(stderr, "%s:%ld: %s\n", path, line, why);
    return -1;
}

void brimsel_case_place(const brimsel_case* item, char* out, size_t size) {
    snprintf(out, size, "line %ld, rule: %s", item->line, item->rule);
}

/* Splits the line at its tabs by writing terminators into it, so the case's texts are pointers
   into the line and no text is copied. */
static int load_row(brimsel_case_set* set, size_t* capacity, const char* path, long line_number,
                    const char* rule, char* line) {
    char* field[BRIMSEL_CASE_FIELDS] = {NULL};
    int is_null[BRIMSEL_CASE_FIELDS];
    int count = 0;
    int i;
    brimsel_case item;
    char* cursor = line;
    for (;;) {
        char* tab = strchr(cursor, '\t');
        /* Checked before storing, so a sixth field never goes past the array. A tab at the end of
           the line opens one more field, an empty one. */
        if (count == BRIMSEL_CASE_FIELDS) return fail(path, line_number, "too many fields");
        field[count++] = cursor;
        if (tab == NULL) break;
        *tab = '\0';
        cursor = tab + 1;
    }
    if (count < 4) return fail(path, line_number, "fewer than four fields");
    /* Only the three texts take escapes; the result names are compared as written. */
    for (i = 0; i < 3; ++i) {
        is_null[i] = brimsel_case_decode_field(field[i]);
        if (is_null[i] < 0) return fail(path, line_number, "bad escape");
    }
    item.candidate = is_null[0] ? NULL : field[0];
    item.installed = is_null[1] ? NULL : field[1];
    item.kind = is_null[2] ? NULL : field[2];
    item.line = line_number;
    item.rule = rule;
    if (result_from_name(field[3], &item.expected) != 0) return fail(path, line_number, "unknown result");
    if (add_case(set, capacity, &item) != 0) return fail(path, line_number, "out of memory");
    /* The first case was added as a copy, so the same item can be changed into the second call. */
    if (count == 5) {
        if (item.kind == NULL) return fail(path, line_number, "a null kind has no update-check mode");
        if (result_from_name(field[4], &item.expected) != 0)
            return fail(path, line_number, "unknown update-check result");
        item.kind = update_kind(set, item.kind);
        if (item.kind == NULL || add_case(set, capacity, &item) != 0)
            return fail(path, line_number, "out of memory");
    }
    return 0;
}

int brimsel_case_set_load(const char* path, brimsel_case_set* set) {
    size_t capacity = 0;
    long line_number = 0;
    const char* rule = NULL;
    char* line;
    /* Clears the set first, so that it can be freed after a failure at any later point. */
    memset(set, 0, sizeof *set);
    set->storage = read_whole_file(path);
    if (set->storage == NULL) return fail(path, 0, "cannot read the case file");
    line = set->storage;
    while (*line != '\0') {
        char* end = strchr(line, '\n');
        char* next = end == NULL ? line + strlen(line) : end + 1;
        ++line_number;
        if (end != NULL) *end = '\0';
        /* The test end > line keeps end[-1] inside the line when the line is empty. */
        if (end != NULL && end > line && end[-1] == '\r') end[-1] = '\0';
        /* Must come before the test for #, which would skip a heading as a comment. The rule
           points into storage, just past the three bytes of the mark. */
        if (strncmp(line, "## ", 3) == 0) {
            rule = line + 3;
        } else if (*line != '\0' && *line != '#') {
            if (rule == NULL || load_row(set, &capacity, path, line_number, rule, line) != 0) {
                /* load_row has printed its own message by now, so only the missing heading still
                   needs one. */
                if (rule == NULL) fail(path, line_number, "a row before the first rule heading (## RULE)");
                brimsel_case_set_free(set);
                return -1;
            }
        }
        line = next;
    }
    return 0;
}

/* Frees everything the cases point to, so no text of a case may be used afterwards. The final
   clearing makes a second call harmless. */
void brimsel_case_set_free(brimsel_case_set* set) {
    size_t i;
    for (i = 0; i < set->kind_count; ++i) free(set->kinds[i]);
    free(set->kinds);
    free(set->cases);
    free(set->storage);
    memset(set, 0, sizeof *set);
}
