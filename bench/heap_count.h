/* HeapAllocations: the number of heap allocations made so far by the whole benchmark process. */
#ifndef BRIMSEL_HEAP_COUNT_H
#define BRIMSEL_HEAP_COUNT_H

#ifdef __cplusplus
extern "C" {
#endif

/* Counts every malloc, calloc, realloc and aligned allocation; operator new goes through malloc. */
unsigned long long HeapAllocations(void);

#ifdef __cplusplus
}
#endif

#endif
