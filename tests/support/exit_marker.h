/* The test programs' word that they started and that they returned success, for a runner that must tell their
   exit from its own. */
#ifndef BRIMSEL_EXIT_MARKER_H
#define BRIMSEL_EXIT_MARKER_H

#ifdef __cplusplus
extern "C" {
#endif

/* The marker's whole text once main has begun, and once it returns 0. */
#define BRIMSEL_START_MARKER_TEXT "started"
#define BRIMSEL_EXIT_MARKER_TEXT "returned 0"

/* Write the marker to the file named by BRIMSEL_EXIT_MARKER, when that is set: the first as main begins, the
   second just before main returns 0. cmake/wine-run.sh reads it. */
void brimsel_mark_start(void);
void brimsel_mark_clean_exit(void);

#ifdef __cplusplus
}
#endif

#endif
