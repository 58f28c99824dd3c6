// VersionRecord: the parsed fields of a SYSTEM or an ADD-IN version text, which are the same four.
#pragma once

#include <string_view>

namespace brimsel {

// Fields are views into the parsed text, which outlives the record within one call.
struct VersionRecord {
    std::string_view name;
    std::string_view version;
    std::string_view requiredName;
    std::string_view requiredVersion;
};

}  // namespace brimsel
