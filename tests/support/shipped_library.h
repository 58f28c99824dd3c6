// ShippedVersioncheck: the shared library as it ships, loaded at run time and bound by name, as hosts call it.
#pragma once

#include <string>

#include "brimsel.h"

namespace brimsel::testing_support {

using VersioncheckFunction = int(BRIMSEL_CALL*)(const char* candidate, const char* installed, const char* kind);

// The shipped library's Versioncheck (the library stays loaded), or null with the reason in why.
VersioncheckFunction ShippedVersioncheck(std::string& why);

}  // namespace brimsel::testing_support
