// brimsel: the command-line face of Versioncheck.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command/arguments.h"
#include "cli/batch/batch.h"
#include "cli/io/exit_status.h"
#include "cli/explain/explain.h"
#include "cli/io/input.h"
#include "cli/lint/lint.h"
#include "cli/io/output.h"
#include "cli/command/usage.h"
#include "cli/compare/version_compare.h"
#include "brimsel.h"
#include "cli/words/result_name.h"
#include "cli/words/words.h"
#include "entry/kind_table.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#ifndef BRIMSEL_VERSION
#define BRIMSEL_VERSION "unknown"
#endif

namespace {

using brimsel::cli::Arguments;
using brimsel::cli::CommandHelp;
using brimsel::cli::FindCommand;
using brimsel::cli::kCommands;
using brimsel::cli::ParseArguments;

void WriteUsage(std::FILE* to, const CommandHelp* command) {
    bool first = true;
    for (const CommandHelp& each : kCommands) {
        if (command != nullptr && &each != command) continue;
        for (std::string_view rest = each.usage; !rest.empty();) {
            const std::size_t newline = rest.find('\n');
            const std::string_view line = rest.substr(0, newline);
            std::fprintf(to, "%s%.*s\n", first ? "usage: " : "       ", static_cast<int>(line.size()), line.data());
            first = false;
            rest.remove_prefix(newline + 1);
        }
    }
}

int UsageError(const std::string& why, const CommandHelp* command) {
    std::fprintf(stderr, "brimsel: %s\n", why.c_str());
    WriteUsage(stderr, command);
    std::fprintf(stderr, "(brimsel help%s%.*s for more)\n", command != nullptr ? " " : "",
                 command != nullptr ? static_cast<int>(command->name.size()) : 0,
                 command != nullptr ? command->name.data() : "");
    return brimsel::cli::kUsageError;
}

int Help(const CommandHelp* command) {
    WriteUsage(stdout, command);
    for (const CommandHelp& each : kCommands) {
        if (command != nullptr && &each != command) continue;
        std::fprintf(stdout, "\n%.*s", static_cast<int>(each.text.size()), each.text.data());
    }
    return 0;
}

using brimsel::cli::OptionForm;

int Check(const Arguments& arguments, const CommandHelp&) {
    const char* const* text = arguments.operands.data();
    if (arguments.Has("--explain")) {
        const brimsel::cli::Explanation explanation = brimsel::cli::Explain(text[0], text[1], text[2]);
        brimsel::cli::WriteExplanation(stdout, explanation);
        return brimsel::cli::ExitStatus(explanation.result);
    }
    const int result = Versioncheck(text[0], text[1], text[2]);
    const std::string_view name = brimsel::cli::ResultName(result);
    std::printf("%.*s %d\n", static_cast<int>(name.size()), name.data(), result);
    return brimsel::cli::ExitStatus(result);
}

void BinaryStreams() {
#ifdef _WIN32
    // Texts are bytes: no newline translation on either side.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

int Batch(const Arguments& arguments, const CommandHelp&) {
    brimsel::cli::BatchOptions options;
    options.json = arguments.Has("--json");
    BinaryStreams();
    const char* path = arguments.operands.empty() ? nullptr : arguments.operands[0];
    if (path == nullptr || std::string_view(path) == "-") return brimsel::cli::RunBatch(stdin, stdout, stderr, options);
    int error = 0;
    std::FILE* input = brimsel::cli::OpenInput(path, error);
    if (input == nullptr) {
        std::fprintf(stderr, "brimsel: cannot open %s: %s\n", path, std::strerror(error));
        return brimsel::cli::kCannotOpenInput;
    }
    options.inputName = path;
    const int status = brimsel::cli::RunBatch(input, stdout, stderr, options);
    std::fclose(input);
    return status;
}

int Lint(const Arguments& arguments, const CommandHelp& command) {
    brimsel::cli::LintOptions options;
    options.json = arguments.Has("--json");
    if (const char* kind = arguments.Value("--kind"); kind != nullptr) {
        options.kind = brimsel::FindKind(kind);
        if (options.kind == nullptr)
            return UsageError("lint: --kind \"" + std::string(kind) + "\" is none of " + brimsel::cli::KindKeywords(),
                              &command);
    }
    BinaryStreams();
    const std::vector<std::string> paths(arguments.operands.begin(), arguments.operands.end());
    return brimsel::cli::RunLint(paths, stdin, stdout, stderr, options);
}

int Compare(const Arguments& arguments, const CommandHelp& command) {
    const auto relation = brimsel::cli::OperatorOf(arguments.operands[1]);
    if (!relation)
        return UsageError("compare: \"" + std::string(arguments.operands[1]) + "\" is none of lt le eq ne ge gt",
                          &command);
    return brimsel::cli::CompareVersions(arguments.operands[0], *relation, arguments.operands[2]) ? 0 : 1;
}

int Value(const Arguments& arguments, const CommandHelp&) {
    std::fputs(brimsel::cli::DescribeValue(arguments.operands[0]).c_str(), stdout);
    return 0;
}

int HelpCommand(const Arguments& arguments, const CommandHelp& command) {
    if (arguments.operands.empty()) return Help(nullptr);
    const CommandHelp* asked = FindCommand(arguments.operands[0]);
    if (asked == nullptr)
        return UsageError("help: no command \"" + std::string(arguments.operands[0]) + "\"", &command);
    return Help(asked);
}

constexpr std::size_t kAny = static_cast<std::size_t>(-1);

constexpr OptionForm kHelpOnly[] = {{"--help"}};
constexpr OptionForm kCheckOptions[] = {{"--explain"}, {"--help"}};
constexpr OptionForm kBatchOptions[] = {{"--json"}, {"--help"}};
constexpr OptionForm kLintOptions[] = {{"--json"}, {"--kind", true}, {"--help"}};

// Each command: its options, how many operands it takes, and what runs it.
struct Command {
    std::string_view name;
    std::span<const OptionForm> options;
    std::size_t operandsMin;
    std::size_t operandsMax;
    int (*run)(const Arguments& arguments, const CommandHelp& command);
};

constexpr Command kCommandTable[] = {
    {"check", kCheckOptions, 3, 3, Check},
    {"batch", kBatchOptions, 0, 1, Batch},
    {"lint", kLintOptions, 0, kAny, Lint},
    {"compare", kHelpOnly, 3, 3, Compare},
    {"value", kHelpOnly, 1, 1, Value},
    {"help", kHelpOnly, 0, 1, HelpCommand},
};

// By name, not by FindCommand's pointer, which a sanitized GCC does not take as a constant.
constexpr bool EveryCommandHasHelp() {
    for (const Command& command : kCommandTable) {
        bool found = false;
        for (const CommandHelp& help : kCommands) found = found || help.name == command.name;
        if (!found) return false;
    }
    return true;
}
static_assert(EveryCommandHasHelp(), "each command of the table has its section in the help");

// The arguments are read, --help answered and the operands counted alike for every command.
int RunCommand(const Command& command, int argc, char** argv) {
    const CommandHelp* help = FindCommand(command.name);
    const Arguments arguments = ParseArguments(argc, argv, 2, command.options);
    if (!arguments.error.empty()) return UsageError(std::string(command.name) + ": " + arguments.error, help);
    if (arguments.Has("--help")) return Help(help);
    const std::size_t count = arguments.operands.size();
    if (count < command.operandsMin || count > command.operandsMax) {
        std::string why = std::string(command.name) + ": " + std::to_string(count) + " argument" +
                          (count == 1 ? "" : "s") + " given, but it takes ";
        if (command.operandsMin == command.operandsMax)
            why += std::to_string(command.operandsMin);
        else if (command.operandsMax == kAny)
            why += std::to_string(command.operandsMin) + " or more";
        else
            why += std::to_string(command.operandsMin) + " to " + std::to_string(command.operandsMax);
        return UsageError(why, help);
    }
    return command.run(arguments, *help);
}

int Run(int argc, char** argv) {
    if (argc < 2) return UsageError("no command given", nullptr);
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h") return argc == 2 ? Help(nullptr) : UsageError("--help takes no argument", nullptr);
    if (name == "--version")
        return argc == 2 ? (std::printf("brimsel %s\n", BRIMSEL_VERSION), 0)
                         : UsageError("--version takes no argument", nullptr);
    for (const Command& command : kCommandTable)
        if (command.name == name) return RunCommand(command, argc, argv);
    return UsageError("unknown command \"" + std::string(name) + "\"", nullptr);
}

// Whatever the command wrote must have reached standard output, or the run failed.
int Finish(int status) {
    int error = 0;
    const bool written = brimsel::cli::StreamWritten(stdout, error);
    errno = 0;
    if (std::fclose(stdout) != 0 && written) error = errno != 0 ? errno : EIO;
    // A command that failed to write has said so already.
    if (error == 0 || status == brimsel::cli::kReadOrWriteFailure) return status;
    brimsel::cli::ReportWriteFailure(stderr, "to standard output", error);
    return brimsel::cli::kReadOrWriteFailure;
}

}  // namespace

int main(int argc, char** argv) {
    int status = brimsel::cli::kInternalFailure;
    try {
        status = Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "brimsel: out of memory: %s\n", std::strerror(ENOMEM));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "brimsel: %s\n", failure.what());
    }
    return Finish(status);
}
