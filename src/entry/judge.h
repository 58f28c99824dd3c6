// Judge: the whole decision of one Versioncheck call, optionally traced.
#pragma once

#include <string_view>

#include "shared/trace.h"

namespace brimsel {

// Null texts count as empty; nothing inside raises, and a malformed text answers RESULT_INVALID. With a
// trace, every step is also reported to it; the answer and the steps are those of an untraced call.
int Judge(const char* candidate, const char* installed, const char* kind, Trace* trace) noexcept;

// The same decision over candidate and installed texts already measured; the kind is null or zero-terminated.
int JudgeTexts(std::string_view candidate, std::string_view installed, const char* kind, Trace* trace) noexcept;

}  // namespace brimsel
