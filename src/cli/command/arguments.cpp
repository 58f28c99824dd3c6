// ParseArguments: one pass; an argument that begins with '-' is an option until "--".
#include "cli/command/arguments.h"

namespace brimsel::cli {

bool Arguments::Has(std::string_view name) const noexcept {
    for (const auto& option : options)
        if (option.first == name) return true;
    return false;
}

const char* Arguments::Value(std::string_view name) const noexcept {
    const char* value = nullptr;
    for (const auto& option : options)
        if (option.first == name) value = option.second;
    return value;
}

Arguments ParseArguments(int argc, char** argv, int first, std::span<const OptionForm> accepted) {
    Arguments arguments;
    bool optionsEnded = false;
    for (int i = first; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            arguments.operands.push_back(argv[i]);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        const OptionForm* form = nullptr;
        for (const OptionForm& candidate : accepted)
            if (candidate.name == name) form = &candidate;
        if (form == nullptr) {
            arguments.error = "unknown option \"" + std::string(argument) +
                              "\" (a text that begins with \"-\" goes behind \"--\")";
            return arguments;
        }
        if (!form->takesValue) {
            if (equals != std::string_view::npos) {
                arguments.error = "option " + std::string(name) + " takes no value";
                return arguments;
            }
            arguments.options.emplace_back(form->name, nullptr);
        } else if (equals != std::string_view::npos) {
            arguments.options.emplace_back(form->name, argv[i] + equals + 1);
        } else if (i + 1 < argc) {
            arguments.options.emplace_back(form->name, argv[++i]);
        } else {
            arguments.error = "option " + std::string(name) + " needs a value";
            return arguments;
        }
    }
    return arguments;
}

}  // namespace brimsel::cli
