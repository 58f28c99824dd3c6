// OptionRecord: the parsed fields of an OPTION version text.
#pragma once

#include <cstdint>
#include <string_view>

namespace brimsel {

// Fields are views into the parsed text, which outlives the record within one call.
struct OptionRecord {
    std::string_view name;
    std::string_view version;
    std::string_view state;
    std::int32_t isOn = 0;
    std::string_view requiredName;
    std::string_view requiredVersion;
};

}  // namespace brimsel
