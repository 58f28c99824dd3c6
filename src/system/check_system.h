// CheckSystem: judges a SYSTEM candidate against the installed SYSTEM text.
#pragma once

#include <string_view>

#include "entry/trace.h"

namespace brimsel {

// Returns a result code; a malformed text raises std::out_of_range.
int CheckSystem(std::string_view candidate, std::string_view installed, int mode,
                Trace* trace = nullptr);

}  // namespace brimsel
