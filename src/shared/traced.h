// kTraced: whether this build of the library reports its steps to a trace.
#pragma once

namespace brimsel {

// The shipped library is built without the trace (BRIMSEL_UNTRACED): there every report compiles to nothing,
// so that it carries neither their code nor their cost. The tools link a build of the same sources with them.
#if defined(BRIMSEL_UNTRACED)
inline constexpr bool kTraced = false;
#else
inline constexpr bool kTraced = true;
#endif

}  // namespace brimsel
