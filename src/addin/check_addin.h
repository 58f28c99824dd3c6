// CheckAddin: judges an ADD-IN candidate against the installed list of add-ins.
#pragma once

#include <string_view>

#include "shared/trace.h"

namespace brimsel {

// Returns a result code; a malformed text that is reached answers RESULT_INVALID.
int CheckAddin(std::string_view candidate, std::string_view installed, int mode,
               Trace* trace = nullptr);

}  // namespace brimsel
