// CheckAddin: judges an ADD-IN candidate against the installed list of add-ins.
#pragma once

#include <string_view>

#include "shared/trace.h"
#include "text/byte_set.h"

namespace brimsel {

// The bytes of an ADD-IN candidate, and of the installed list.
inline constexpr ByteSet kAddinBytes("-& .");
inline constexpr ByteSet kAddinListBytes("-& .,");

// Returns a result code; a malformed text that is reached answers RESULT_INVALID.
int CheckAddin(std::string_view candidate, std::string_view installed, int mode,
               Trace* trace = nullptr) noexcept;

}  // namespace brimsel
