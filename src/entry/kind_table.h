// The kind keywords, each with the check and the mode that it selects.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "addin/addin.h"
#include "option/option.h"
#include "shared/mode.h"
#include "shared/trace.h"
#include "system/system.h"

namespace brimsel {

// A kind's check, called with a candidate and an installed text that are both not empty.
using KindCheck = int (*)(std::string_view candidate, std::string_view installed, Mode mode, Trace* trace) noexcept;

struct KindEntry {
    std::string_view keyword;
    KindCheck check;
    Mode mode;
    Family family;
};

// Matched in this order, whole and byte for byte.
inline constexpr std::array<KindEntry, 6> kKindTable{{
    {"SYSTEM", CheckSystem, Mode::kInstall, Family::kSystem},
    {"SYSTEM_UPDATESCHECK", CheckSystem, Mode::kUpdateCheck, Family::kSystem},
    {"OPTION", CheckOption, Mode::kInstall, Family::kOption},
    {"OPTION_UPDATESCHECK", CheckOption, Mode::kUpdateCheck, Family::kOption},
    {"ADD-IN", CheckAddin, Mode::kInstall, Family::kAddin},
    {"ADD-IN_UPDATESCHECK", CheckAddin, Mode::kUpdateCheck, Family::kAddin},
}};

inline constexpr std::string_view kUpdateCheckSuffix = "_UPDATESCHECK";

// The table holds each install-mode keyword with its update-check twin right behind it.
consteval bool TableIsInPairs() {
    for (std::size_t i = 0; i < kKindTable.size(); i += 2) {
        const KindEntry& install = kKindTable[i];
        const KindEntry& update = kKindTable[i + 1];
        if (install.mode != Mode::kInstall || update.mode != Mode::kUpdateCheck || install.check != update.check ||
            install.family != update.family ||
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

namespace kind_table_detail {

// Whether the zero-terminated text at at begins with the keyword; stops at the first byte that differs,
// so it reads no byte past the zero. The keyword is a constant, so the test is unrolled.
template <const std::string_view& Keyword>
[[gnu::always_inline]] inline bool Spells(const char* at) noexcept {
    return [at]<std::size_t... I>(std::index_sequence<I...>) {
        return ((at[I] == Keyword[I]) && ...);
    }(std::make_index_sequence<Keyword.size()>{});
}

template <std::size_t I>
inline constexpr std::string_view kKeyword = kKindTable[I].keyword;

template <std::size_t I>
[[gnu::always_inline]] inline const KindEntry* FindFrom(const char* text) noexcept {
    if constexpr (I >= kKindTable.size()) {
        return nullptr;
    } else {
        if (text[0] != kKeyword<I>[0]) return FindFrom<I + 2>(text);
        if (!Spells<kKeyword<I>>(text)) return nullptr;
        const char* const rest = text + kKeyword<I>.size();
        if (*rest == 0) return &kKindTable[I];
        return Spells<kUpdateCheckSuffix>(rest) && rest[kUpdateCheckSuffix.size()] == 0 ? &kKindTable[I + 1]
                                                                                         : nullptr;
    }
}

}  // namespace kind_table_detail

// The entry whose keyword the zero-terminated text spells whole, or null; reads no byte past the zero.
inline const KindEntry* FindKind(const char* text) noexcept { return kind_table_detail::FindFrom<0>(text); }

}  // namespace brimsel
