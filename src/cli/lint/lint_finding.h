// Finding: one hazard that lint found, and its two forms of output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brimsel::cli {

struct Finding {
    std::uint64_t line = 0;
    std::uint64_t column = 0;  // of the byte concerned, from 1
    const char* name = "";     // the hazard's name, as [NAME] shows it
    std::string message;
};

// FILE:LINE:COLUMN: warning: MESSAGE [NAME], the form compilers use.
void AppendPlainFinding(std::string& out, std::string_view file, const Finding& finding);

// {"file":...,"line":N,"column":N,"name":...,"message":...} and a newline.
void AppendJsonFinding(std::string& out, std::string_view file, const Finding& finding);

}  // namespace brimsel::cli
