// CheckSystem: judges a SYSTEM candidate against the installed SYSTEM text.
#pragma once

#include <string_view>

#include "shared/trace.h"

namespace brimsel {

// Returns a result code; a malformed text answers RESULT_INVALID.
int CheckSystem(std::string_view candidate, std::string_view installed, int mode,
                Trace* trace = nullptr);

}  // namespace brimsel
