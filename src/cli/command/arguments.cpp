// ParseArguments: one pass; an argument that begins with '-' is an option until "--".
#include "cli/command/arguments.h"

#include "report/words/escapes.h"

namespace brimsel::cli {

// The tool words the report of a call.
using namespace brimsel::report;

// Turns argv into operands and options, and reads the numbers options carry. ParseArguments files
// each option under its long name, so lookups by Has and Value need only that one spelling. A
// wrong argument ends the pass with error set and the earlier arguments still in place, so a
// caller must look at error first. ByteCountOf and JobCountOf work on a value text alone and
// return nothing for one they refuse.
bool Arguments::Has(std::string_view name) const noexcept {
    for (const auto& option : options)
        if (option.first == name) return true;
    return false;
}

// Null means either that the option was not given or that it carries no value; Has tells the two
// apart.
const char* Arguments::Value(std::string_view name) const noexcept {
    const char* value = nullptr;
    for (const auto& option : options)
        if (option.first == name) value = option.second;
    return value;
}

std::optional<std::size_t> ByteCountOf(std::string_view text, std::size_t at_most) noexcept {
    std::size_t unit = 1;
    if (!text.empty()) {
        switch (text.back()) {
            case 'K': unit = std::size_t{1} << 10; break;
            case 'M': unit = std::size_t{1} << 20; break;
            case 'G': unit = std::size_t{1} << 30; break;
            default: break;
        }
        if (unit > 1) text.remove_suffix(1);
    }
    // Nineteen digits stay below 2^64, so the loop cannot overflow. A lone "K" is empty by now and
    // is refused.
    if (text.empty() || text.size() > 19) return std::nullopt;
    unsigned long long count = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        count = count * 10 + static_cast<unsigned>(c - '0');
    }
    // Dividing the limit, not multiplying the count, keeps the check free of overflow. With a
    // limit of 67108864, "64M" passes because 64 is not above 67108864 / 1048576 = 64, and "65M"
    // is refused.
    if (count == 0 || count > at_most / unit) return std::nullopt;
    return static_cast<std::size_t>(count) * unit;
}

std::optional<unsigned> JobCountOf(std::string_view text) noexcept {
    // The limit is on characters, not on value: "008" reads as 8, but "0008" is refused.
    if (text.empty() || text.size() > 3) return std::nullopt;
    unsigned count = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        count = count * 10 + static_cast<unsigned>(c - '0');
    }
    if (count == 0 || count > kJobsMax) return std::nullopt;
    return count;
}

// The options keep views of the names in accepted and pointers into argv, so both must outlive the
// result.
Arguments ParseArguments(int argc, char** argv, int first, std::span<const OptionForm> accepted) {
    Arguments arguments;
    bool optionsEnded = false;
    for (int i = first; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // The size test makes operands of "-" and of an empty argument. Once options have ended, a
        // second "--" is an operand too.
        if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            arguments.operands.push_back(argv[i]);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionForm* form = nullptr;
        for (const OptionForm& candidate : accepted)
            if (!candidate.shortName.empty() && candidate.shortName == argument) form = &candidate;
        if (form != nullptr) {
            arguments.options.emplace_back(form->name, nullptr);
            continue;
        }
        // Without "=" the position is npos and substr keeps the whole argument. The first "="
        // splits, so "--kind=A=B" has the value "A=B".
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        for (const OptionForm& candidate : accepted)
            if (candidate.name == name) form = &candidate;
        if (form == nullptr) {
            arguments.error = "unknown option " + QuotedText(argument) +
                              " (a text that begins with \"-\" goes behind \"--\")";
            return arguments;
        }
        if (!form->takesValue) {
            if (equals != std::string_view::npos) {
                arguments.error = "option " + QuotedText(name) + " takes no value";
                return arguments;
            }
            arguments.options.emplace_back(form->name, nullptr);
        } else if (equals != std::string_view::npos) {
            // "--kind=" gives an empty text here, not null.
            arguments.options.emplace_back(form->name, argv[i] + equals + 1);
        } else if (i + 1 < argc) {
            // Takes the next argument whatever it looks like, even "--" or another option, and
            // steps over it.
            arguments.options.emplace_back(form->name, argv[++i]);
        } else {
            arguments.error = "option " + QuotedText(name) + " needs a value";
            return arguments;
        }
    }
    return arguments;
}

}  // namespace brimsel::cli
