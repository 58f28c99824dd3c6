// StackBytesUsed: the deepest stack that one call reaches.
#pragma once

#include <cstddef>

namespace brimsel_bench {

// Runs call(context) once on a painted stack of its own and returns how many bytes it touched.
std::size_t StackBytesUsed(void (*call)(const void* context), const void* context);

}  // namespace brimsel_bench
