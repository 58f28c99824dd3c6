// OPTION: one option's version text, with its on/off state, judged against the list of installed options.
#pragma once

#include <array>
#include <string_view>

#include "shared/mode.h"
#include "shared/parse_status.h"
#include "text/mask.h"

namespace brimsel {

class Trace;

// NAME, optionally -VERSION, optionally =STATE, optionally &REQNAME REQVERSION or &REQVERSION. Fields are
// views into the text read, or the texts that the rules supply.
struct OptionRecord {
    std::string_view name;
    std::string_view version;
    std::string_view state;
    bool isOn = false;
    std::string_view requiredName;
    std::string_view requiredVersion;
};

// Reads a text of any length by the rules, over the pieces that SplitText cuts; kRead, or how it is malformed.
ParseStatus ParseOptionText(OptionRecord& record, std::string_view text) noexcept;

// The marks of "&", " ", "=" and "-", in this order, in a text of at most a window.
using OptionMarks = std::array<Mask, 4>;

// The same reading, with the plain shape cut straight off the marks.
ParseStatus ParseOptionText(OptionRecord& record, std::string_view text, const OptionMarks& marks) noexcept;

// Judges a candidate against a non-empty installed list.
int CheckOption(std::string_view candidate, std::string_view installed, Mode mode, Trace* trace) noexcept;

}  // namespace brimsel
