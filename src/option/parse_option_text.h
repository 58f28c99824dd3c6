// ParseOptionText: reads an OPTION version text into an OptionRecord.
#pragma once

#include <string_view>

#include "option/option_record.h"

namespace brimsel {

// Returns 0, or RESULT_INVALID for a malformed head; other malformed texts raise std::out_of_range.
int ParseOptionText(OptionRecord& record, std::string_view text);

}  // namespace brimsel
