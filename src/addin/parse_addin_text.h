// ParseAddinText: reads an ADD-IN version text into an AddinRecord.
#pragma once

#include <string_view>

#include "addin/addin_record.h"

namespace brimsel {

// Returns 0, or RESULT_INVALID for a malformed main part; other malformed texts raise
// std::out_of_range.
int ParseAddinText(AddinRecord& record, std::string_view text);

}  // namespace brimsel
