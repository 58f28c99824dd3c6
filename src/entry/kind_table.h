// The kind keywords, each with the check and the mode that it selects.
#pragma once

#include <array>
#include <string_view>

#include "addin/check_addin.h"
#include "entry/mode.h"
#include "entry/trace.h"
#include "option/check_option.h"
#include "system/check_system.h"

namespace brimsel {

using KindCheck = int (*)(std::string_view candidate, std::string_view installed, int mode, Trace* trace);

struct KindEntry {
    std::string_view keyword;
    KindCheck check;
    int mode;
};

// Matched in this order, whole and byte for byte.
inline constexpr std::array<KindEntry, 6> kKindTable{{
    {"SYSTEM", CheckSystem, kInstallMode},
    {"SYSTEM_UPDATESCHECK", CheckSystem, kUpdateCheckMode},
    {"OPTION", CheckOption, kInstallMode},
    {"OPTION_UPDATESCHECK", CheckOption, kUpdateCheckMode},
    {"ADD-IN", CheckAddin, kInstallMode},
    {"ADD-IN_UPDATESCHECK", CheckAddin, kUpdateCheckMode},
}};

}  // namespace brimsel
