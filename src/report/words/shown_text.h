// ShownName: a file name or a word given on the command line, as a terminal may show it safely.
#pragma once

#include <string>
#include <string_view>

namespace brimsel::report {

// The name with each control byte (C0, DEL and the C1 characters of UTF-8) and each byte that is
// not part of valid UTF-8 written as \xHH; everything else, UTF-8 letters included, as it is.
std::string ShownName(std::string_view name);

}  // namespace brimsel::report
