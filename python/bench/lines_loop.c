/* Versioncheck on its own: the lines of a batch file (no escapes) answered in a loop for a second. */
#define _POSIX_C_SOURCE 199309L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "brimsel.h"

/* Seconds on the monotonic clock, which setting the system's time does not move. The start of that
   clock is arbitrary, so only the difference of two readings means anything. */
static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int main(int argc, char** argv) {
    FILE* file;
    char* bytes;
    long size, lines = 0, i, calls = 0;
    const char** texts;
    double start, elapsed;
    long sum = 0;
    if (argc != 2 || (file = fopen(argv[1], "rb")) == NULL) {
        fprintf(stderr, "usage: lines_loop FILE\n");
        return 2;
    }
    fseek(file, 0, SEEK_END);
    size = ftell(file);
    rewind(file);
    bytes = malloc((size_t)size + 1);
    if (bytes == NULL || fread(bytes, 1, (size_t)size, file) != (size_t)size) return 1;
    fclose(file);
    bytes[size] = 0;
    for (i = 0; i < size; ++i) lines += bytes[i] == '\n';
    /* One line more than was counted, because the loop below stores the start of the next field
       even after the last newline. Two lines make room for 9 pointers, and the second newline
       still writes texts[6]. */
    texts = malloc(sizeof *texts * 3 * (size_t)(lines + 1));
    if (texts == NULL) return 1;
    /* Each field becomes a zero-terminated text in place. */
    {
        long line = 0, field = 0;
        char* at = bytes;
        texts[0] = at;
        for (; *at != 0; ++at) {
            if (*at == '\t' || *at == '\n') {
                const int end = *at == '\n';
                *at = 0;
                /* A line must hold exactly two tabs, so three fields; otherwise the exit code is
                   3. Bytes after the last newline are not counted as a line. */
                if (end) {
                    if (field != 2) return 3;
                    ++line;
                    field = 0;
                } else {
                    ++field;
                }
                texts[line * 3 + field] = at + 1;
            }
        }
        lines = line;
    }
    start = now();
    /* The clock is read once per pass over all lines, so that its cost is spread over them; the
       last pass therefore runs past the second. */
    do {
        for (i = 0; i < lines; ++i) sum += Versioncheck(texts[3 * i], texts[3 * i + 1], texts[3 * i + 2]);
        calls += lines;
        elapsed = now() - start;
    } while (elapsed < 1.0);
    /* Calls, nanoseconds per call and the sum of the answers: 1.2 seconds for 60,000,000 calls
       print as 20.000. */
    printf("%ld %.3f %ld\n", calls, elapsed * 1e9 / (double)calls, sum);
    return 0;
}
