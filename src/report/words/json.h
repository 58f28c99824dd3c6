// AppendJsonText: a text as a JSON string value, in plain ASCII.
#pragma once

#include <string>
#include <string_view>

namespace brimsel::report {

// Appends a quoted JSON string; control bytes, quote and backslash are escaped, and each byte
// from 0x7F up becomes \u007f to \u00ff, so every byte comes back as it was.
void AppendJsonString(std::string& out, std::string_view text);

// The escaped bytes of AppendJsonString without the quotes, so that a long text may go in slices.
void AppendJsonChars(std::string& out, std::string_view text);

// As AppendJsonString, or null for a null text.
void AppendJsonText(std::string& out, const char* text);

}  // namespace brimsel::report
