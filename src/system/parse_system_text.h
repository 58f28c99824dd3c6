// ParseSystemText: reads a SYSTEM version text into a SystemRecord.
#pragma once

#include <string_view>

#include "system/system_record.h"

namespace brimsel {

// Returns 0; a malformed text raises std::out_of_range.
int ParseSystemText(SystemRecord& record, std::string_view text);

}  // namespace brimsel
