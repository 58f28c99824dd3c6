// ParseArguments: a command's options and operands, in the habit of getopt_long.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brimsel::cli {

// An option a command accepts, and whether a value follows it.
struct OptionForm {
    std::string_view name;  // with its dashes: "--json"
    bool takesValue = false;
    std::string_view shortName = {};  // "-h" for "--help"; it stands alone and takes no value
};

struct Arguments {
    std::vector<const char*> operands;
    std::vector<std::pair<std::string_view, const char*>> options;  // name, and value or null
    std::string error;                                             // empty when the arguments read

    bool Has(std::string_view name) const noexcept;
    const char* Value(std::string_view name) const noexcept;  // the last one given, or null
};

// A count of bytes as an option gives it: digits, then K, M or G for KiB, MiB or GiB; nothing when
// it is none or more than at most.
std::optional<std::size_t> ByteCountOf(std::string_view text, std::size_t at_most) noexcept;

// The most jobs an option may ask for.
inline constexpr unsigned kJobsMax = 256;

// A count of jobs as an option gives it: digits, from 1 to kJobsMax; nothing when it is none.
std::optional<unsigned> JobCountOf(std::string_view text) noexcept;

// Reads argv[first, argc): options anywhere before "--" ("--kind KIND" or "--kind=KIND"), and
// everything else, "-" alone and all that follows "--" as operands.
Arguments ParseArguments(int argc, char** argv, int first, std::span<const OptionForm> accepted);

}  // namespace brimsel::cli
