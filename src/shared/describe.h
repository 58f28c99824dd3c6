// Describe: a parsed record's fields in the trace, each version with its digit value, and each capped one flagged.
#pragma once

#include <cstddef>
#include <string_view>

#include "shared/trace.h"
#include "text/digit_value.h"

namespace brimsel {

// Whose fields a line shows: "candidate", "installed", or "entry " and the entry's position.
struct Whose {
    std::string_view label;
    std::size_t position = 0;
};

namespace describe_detail {
// Out of line and cold, like the notes themselves: an untraced call pays one test.
template <class Record>
[[gnu::noinline, gnu::cold]] void DescribeTo(Trace& trace, Whose whose, const Record& record) noexcept {
    const auto tail = [&](const auto&... state) {
        Note(&trace, Labeled{whose.label, whose.position}, ": name ", Quoted{record.name}, ", version ",
             Quoted{record.version}, " (", DigitValue(record.version), ")", state..., ", requires name ",
             Quoted{record.requiredName}, ", version ", Quoted{record.requiredVersion}, " (",
             DigitValue(record.requiredVersion), ")");
    };
    if constexpr (requires { record.isOn; })
        tail(", state ", Quoted{record.state}, record.isOn ? " (on)" : " (off)");
    else
        tail();
    if (DigitValue(record.version) == kDigitValueMax)
        Note(&trace, Labeled{whose.label, whose.position}, ": version ", CappedValue{record.version});
    if (DigitValue(record.requiredVersion) == kDigitValueMax)
        Note(&trace, Labeled{whose.label, whose.position}, ": required version ", CappedValue{record.requiredVersion});
}
}  // namespace describe_detail

template <class Record>
[[gnu::always_inline]] inline void Describe(Trace* trace, Whose whose, const Record& record) noexcept {
    if (trace != nullptr) [[unlikely]]
        describe_detail::DescribeTo(*trace, whose, record);
}

}  // namespace brimsel
