// ParseArguments: one pass; an argument that begins with '-' is an option until "--".
#include "cli/arguments.h"

namespace brimsel::cli {

bool Arguments::Has(std::string_view name) const noexcept {
    for (const auto& option : options)
        if (option.first == name) return true;
    return false;
}

// The last use wins: "--a=1 --a=2" gives "2". Null means either that the option is absent or that
// it takes no value; Has tells these apart.
const char* Arguments::Value(std::string_view name) const noexcept {
    const char* value = nullptr;
    for (const auto& option : options)
        if (option.first == name) value = option.second;
    return value;
}

// Values point into argv, so argv must outlive the result. The first fault ends the pass with
// error set, and what was gathered before it stays in the result.
Arguments ParseArguments(int argc, char** argv, int first, std::initializer_list<OptionSpec> specs) {
    Arguments arguments;
    bool optionsEnded = false;
    for (int i = first; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // The size test keeps front() off an empty argument and makes a lone "-" an operand.
        if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            arguments.operands.push_back(argv[i]);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Without "=", equals is npos and substr takes the whole argument as the name.
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& candidate : specs)
            if (candidate.name == name) spec = &candidate;
        if (spec == nullptr) {
            arguments.error = "unknown option \"" + std::string(argument) +
                              "\" (a text that begins with \"-\" goes behind \"--\")";
            return arguments;
        }
        if (!spec->takesValue) {
            if (equals != std::string_view::npos) {
                arguments.error = "option " + std::string(name) + " takes no value";
                return arguments;
            }
            arguments.options.emplace_back(spec->name, nullptr);
        } else if (equals != std::string_view::npos) {
            // Cut at the first "=": "--a=b=c" gives "b=c", and "--a=" gives an empty value, not
            // null.
            arguments.options.emplace_back(spec->name, argv[i] + equals + 1);
        } else if (i + 1 < argc) {
            // The next argument is the value even when it begins with "-"; stepping i keeps the
            // loop from reading it again.
            arguments.options.emplace_back(spec->name, argv[++i]);
        } else {
            arguments.error = "option " + std::string(name) + " needs a value";
            return arguments;
        }
    }
    return arguments;
}

}  // namespace brimsel::cli
