// CheckOption: judges an OPTION candidate against the installed list of options.
#pragma once

#include <string_view>

#include "shared/trace.h"
#include "text/byte_set.h"

namespace brimsel {

// The bytes of an OPTION candidate, and of the installed list.
inline constexpr ByteSet kOptionBytes("-=& .");
inline constexpr ByteSet kOptionListBytes("-=& .,");

// Returns a result code; a malformed text that is reached answers RESULT_INVALID.
int CheckOption(std::string_view candidate, std::string_view installed, int mode,
                Trace* trace = nullptr) noexcept;

}  // namespace brimsel
