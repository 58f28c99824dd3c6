// ParseArguments: a command's options and operands, in the habit of getopt_long.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brimsel::cli {

// An option a command accepts, and whether a value follows it.
struct OptionForm {
    std::string_view name;  // with its dashes: "--json"
    bool takesValue = false;
};

struct Arguments {
    std::vector<const char*> operands;
    std::vector<std::pair<std::string_view, const char*>> options;  // name, and value or null
    std::string error;                                             // empty when the arguments read

    bool Has(std::string_view name) const noexcept;
    const char* Value(std::string_view name) const noexcept;  // the last one given, or null
};

// Reads argv[first, argc): options anywhere before "--" ("--kind KIND" or "--kind=KIND"), and
// everything else, "-" alone and all that follows "--" as operands.
Arguments ParseArguments(int argc, char** argv, int first, std::span<const OptionForm> accepted);

}  // namespace brimsel::cli
