// CheckOption: judges an OPTION candidate against the installed list of options.
#pragma once

#include <string_view>

#include "entry/trace.h"

namespace brimsel {

// Returns a result code; a malformed text that is reached raises std::out_of_range.
int CheckOption(std::string_view candidate, std::string_view installed, int mode,
                Trace* trace = nullptr);

}  // namespace brimsel
