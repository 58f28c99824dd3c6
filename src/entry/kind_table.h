// The kind keywords, each with the check and the mode that it selects.
#pragma once

#include <array>
#include <cstddef>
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

inline constexpr std::string_view kUpdateCheckSuffix = "_UPDATESCHECK";

// The table holds each install-mode keyword with its update-check twin right behind it.
consteval bool TableIsInPairs() {
    for (std::size_t i = 0; i < kKindTable.size(); i += 2) {
        const KindEntry& install = kKindTable[i];
        const KindEntry& update = kKindTable[i + 1];
        if (install.mode != kInstallMode || update.mode != kUpdateCheckMode || install.check != update.check ||
            install.keyword.empty() || update.keyword.size() != install.keyword.size() + kUpdateCheckSuffix.size() ||
            update.keyword.substr(0, install.keyword.size()) != install.keyword ||
            update.keyword.substr(install.keyword.size()) != kUpdateCheckSuffix)
            return false;
        for (std::size_t j = 0; j < i; j += 2)
            if (kKindTable[j].keyword[0] == install.keyword[0]) return false;
    }
    return kKindTable.size() % 2 == 0;
}
static_assert(TableIsInPairs(), "FindKind reads the first byte, the install keyword, then the suffix");

// The entry whose keyword the zero-terminated text spells whole, or null; reads no byte past the zero.
inline const KindEntry* FindKind(const char* text) noexcept {
    const auto spells = [](const char*& at, std::string_view keyword) noexcept {
        for (const char c : keyword)
            if (*at++ != c) return false;
        return true;
    };
    for (std::size_t i = 0; i < kKindTable.size(); i += 2) {
        if (text[0] != kKindTable[i].keyword[0]) continue;
        const char* at = text;
        if (!spells(at, kKindTable[i].keyword)) return nullptr;
        if (*at == 0) return &kKindTable[i];
        return spells(at, kUpdateCheckSuffix) && *at == 0 ? &kKindTable[i + 1] : nullptr;
    }
    return nullptr;
}

}  // namespace brimsel
