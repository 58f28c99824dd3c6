// The names of the library's identifiers as faces give them to programs: Rule::kSystemNewer is "system-newer".
#pragma once

#include <string>

#include "shared/parse_status.h"
#include "shared/trace.h"

namespace brimsel::report {

std::string RuleName(Rule rule);
std::string RequirementName(Requirement requirement);
std::string ReasonName(ParseStatus reason);
std::string RoleName(TextRole role);
std::string ModeName(Mode mode);

}  // namespace brimsel::report
