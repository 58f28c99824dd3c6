// SYSTEM: one system package's version text judged against the installed one's.
#pragma once

#include <array>
#include <string_view>

#include "shared/mode.h"
#include "shared/parse_status.h"
#include "text/mask.h"

namespace brimsel {

class Trace;

// NAME VERSION, optionally &REQNAME REQVERSION or &REQVERSION. Fields are views into the text read, or the
// texts that the rules supply.
struct SystemRecord {
    std::string_view name;
    std::string_view version;
    std::string_view requiredName;
    std::string_view requiredVersion;
};

// Reads a text of any length by the rules, over the pieces that SplitText cuts; kRead, or how it is malformed.
ParseStatus ParseSystemText(SystemRecord& record, std::string_view text) noexcept;

// The marks of "&" and " ", in this order, in a text of at most a window.
using SystemMarks = std::array<Mask, 2>;

// The same reading, with the plain shape cut straight off the marks.
ParseStatus ParseSystemText(SystemRecord& record, std::string_view text, const SystemMarks& marks) noexcept;

// Judges a candidate against a non-empty installed text.
int CheckSystem(std::string_view candidate, std::string_view installed, Mode mode, Trace* trace) noexcept;

}  // namespace brimsel
