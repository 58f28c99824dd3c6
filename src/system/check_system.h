// CheckSystem: judges a SYSTEM candidate against the installed SYSTEM text.
#pragma once

#include <string_view>

#include "shared/trace.h"
#include "text/byte_set.h"

namespace brimsel {

// The bytes that both SYSTEM texts may hold.
inline constexpr ByteSet kSystemBytes(" &-.=");

// Returns a result code; a malformed text answers RESULT_INVALID.
int CheckSystem(std::string_view candidate, std::string_view installed, int mode,
                Trace* trace = nullptr) noexcept;

}  // namespace brimsel
