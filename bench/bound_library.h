// BindVersioncheck: the shipped library, loaded at run time and bound by name, as hosts call it.
#pragma once

#include <string>

#include "brimsel.h"

namespace brimsel_bench {

using VersioncheckFunction = int(BRIMSEL_CALL*)(const char* candidate, const char* installed, const char* kind);

// Loads the library (kept loaded for the whole run) and returns its Versioncheck, or null with the reason.
VersioncheckFunction BindVersioncheck(std::string& why);

}  // namespace brimsel_bench
