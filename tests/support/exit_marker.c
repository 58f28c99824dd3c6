/* brimsel_mark_start, brimsel_mark_clean_exit: one line into the file that the runner named. */
#include "exit_marker.h"

#include <stdio.h>
#include <stdlib.h>

static void mark(const char* text) {
    const char* path = getenv("BRIMSEL_EXIT_MARKER");
    FILE* file;
    if (path == NULL || *path == '\0') return;
    file = fopen(path, "wb");
    if (file == NULL) return;
    fputs(text, file);
    fputs("\n", file);
    fclose(file);
}

void brimsel_mark_start(void) { mark(BRIMSEL_START_MARKER_TEXT); }

void brimsel_mark_clean_exit(void) { mark(BRIMSEL_EXIT_MARKER_TEXT); }
