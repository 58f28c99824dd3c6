// HazardWords: how lint and explanations word the same hazard, so that both say it alike.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brimsel::cli {

// "\"99999999999\" counts as 2147483647, the cap: ..." for a version whose digit value is capped.
std::string CappedValueWords(std::string_view version);

// "has no name: it decides for every candidate", and what that hides of the entries behind it.
std::string NamelessEntryWords(std::size_t entriesBehind);

// "the kind \"x\" is none of SYSTEM, ... (whole, and case counts)"; a null kind (none) shows as \N.
std::string UnknownKindWords(std::optional<std::string_view> kind);

}  // namespace brimsel::cli
