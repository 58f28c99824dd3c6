/* brimsel_mark_clean_exit: one line into the file that the runner named. */
#include "exit_marker.h"

#include <stdio.h>
#include <stdlib.h>

void brimsel_mark_clean_exit(void) {
    const char* path = getenv("BRIMSEL_EXIT_MARKER");
    FILE* file;
    if (path == NULL || *path == '\0') return;
    file = fopen(path, "wb");
    if (file == NULL) return;
    fputs(BRIMSEL_EXIT_MARKER_TEXT "\n", file);
    fclose(file);
}
