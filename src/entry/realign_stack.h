// BRIMSEL_REALIGN_STACK: what every export says so that its code may take the stack as aligned to 16 bytes.
#pragma once

// 32-bit Windows hosts may enter with the stack aligned to 4 bytes only; the code inside assumes 16.
#if defined(_WIN32) && defined(__i386__)
#define BRIMSEL_REALIGN_STACK __attribute__((force_align_arg_pointer))
#else
#define BRIMSEL_REALIGN_STACK
#endif
