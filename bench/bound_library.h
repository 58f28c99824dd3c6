// BindVersioncheck, BindVersioncheckW: the shipped library, loaded at run time and bound by name, as hosts call it.
#pragma once

#include <string>

#include "brimsel.h"

namespace brimsel_bench {

using VersioncheckFunction = int(BRIMSEL_CALL*)(const char* candidate, const char* installed, const char* kind);
using VersioncheckWFunction = int(BRIMSEL_CALL*)(const BRIMSEL_CHAR16* candidate, const BRIMSEL_CHAR16* installed,
                                                 const BRIMSEL_CHAR16* kind);

// Loads the library (kept loaded for the whole run) and returns its Versioncheck, or null with the reason.
VersioncheckFunction BindVersioncheck(std::string& why);

// The same for the wide entry.
VersioncheckWFunction BindVersioncheckW(std::string& why);

}  // namespace brimsel_bench
