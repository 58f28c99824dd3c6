// ByteShown: a byte as explanations and lint show it, "\"_\" (0x5F)", or "0xE9" when it does not print.
#pragma once

#include <string>

namespace brimsel::report {

std::string ByteShown(unsigned char byte);

// The hex digits as ByteShown writes them, upper case.
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// The byte's two hex digits, upper case, appended to out.
void AppendHexDigits(std::string& out, unsigned char byte);

}  // namespace brimsel::report
