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

#include "brimsel.h"
#include "cli/batch/batch.h"
#include "cli/command/arguments.h"
#include "cli/command/usage.h"
#include "report/compare/version_compare.h"
#include "report/explain/explain.h"
#include "report/words/escapes.h"
#include "cli/io/exit_status.h"
#include "cli/io/input.h"
#include "cli/io/input_report.h"
#include "cli/io/line_reader.h"
#include "cli/io/output.h"
#include "cli/lint/lint.h"
#include "cli/parallel/processors.h"
#include "report/words/result_name.h"
#include "report/words/words.h"
#include "entry/kind_table.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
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
using brimsel::report::QuotedText;

std::string Usage(const CommandHelp* command) {
    std::string usage;
    for (const CommandHelp& each : kCommands) {
        if (command != nullptr && &each != command) continue;
        for (std::string_view rest = each.usage; !rest.empty();) {
            const std::size_t newline = rest.find('\n');
            usage += usage.empty() ? "usage: " : "       ";
            usage += rest.substr(0, newline + 1);
            rest.remove_prefix(newline + 1);
        }
    }
    return usage;
}

int UsageError(const std::string& why, const CommandHelp* command) {
    std::fprintf(stderr, "brimsel: %s\n%s", why.c_str(), Usage(command).c_str());
    std::fprintf(stderr, "(brimsel help%s%.*s for more)\n", command != nullptr ? " " : "",
                 command != nullptr ? static_cast<int>(command->name.size()) : 0,
                 command != nullptr ? command->name.data() : "");
    return brimsel::cli::kUsageError;
}

// Written in one piece, so that a failed write is reported with its own reason.
int Help(const CommandHelp* command) {
    brimsel::cli::Output output(stdout);
    output.Pending() = Usage(command);
    for (const CommandHelp& each : kCommands) {
        if (command != nullptr && &each != command) continue;
        output.Pending() += '\n';
        output.Pending() += each.text;
    }
    if (output.Flush()) return 0;
    brimsel::cli::ReportWriteFailure(stderr, "the help", output.Error());
    return brimsel::cli::kReadOrWriteFailure;
}

using brimsel::cli::OptionForm;

int Check(const Arguments& arguments, const CommandHelp&) {
    const char* const* text = arguments.operands.data();
    if (arguments.Has("--explain")) {
        const brimsel::report::Explanation explanation = brimsel::report::Explain(text[0], text[1], text[2]);
        brimsel::report::WriteExplanation(stdout, explanation);
        return brimsel::cli::ExitStatus(explanation.result);
    }
    const int result = Versioncheck(text[0], text[1], text[2]);
    const std::string_view name = brimsel::report::ResultName(result);
    std::printf("%.*s %d\n", static_cast<int>(name.size()), name.data(), result);
    return brimsel::cli::ExitStatus(result);
}

// The longest line that batch and lint read, from --max-line; false after a usage error.
bool LineMaxOf(const Arguments& arguments, const CommandHelp& command, std::size_t& lineMax, int& status) {
    const char* given = arguments.Value("--max-line");
    if (given == nullptr) return true;
    // Twice the line and a block beside it must still be counted in a size_t.
    const auto count = brimsel::cli::ByteCountOf(given, static_cast<std::size_t>(-1) / 4);
    if (count) {
        lineMax = *count;
        return true;
    }
    status = UsageError(std::string(command.name) + ": --max-line " + QuotedText(given) +
                            " is no count of bytes (digits, then K, M or G) from 1 to " +
                            std::to_string(static_cast<std::size_t>(-1) / 4),
                        &command);
    return false;
}

// The threads that answer, from --jobs, or the processors the process may use; false after a usage error.
bool JobsOf(const Arguments& arguments, const CommandHelp& command, unsigned& jobs, int& status) {
    const char* given = arguments.Value("--jobs");
    if (given == nullptr) {
        jobs = brimsel::cli::UsableProcessors();
        return true;
    }
    const auto count = brimsel::cli::JobCountOf(given);
    if (count) {
        jobs = *count;
        return true;
    }
    status = UsageError(std::string(command.name) + ": --jobs " + QuotedText(given) + " is no count of jobs from 1 to " +
                            std::to_string(brimsel::cli::kJobsMax),
                        &command);
    return false;
}

int Batch(const Arguments& arguments, const CommandHelp& command) {
    brimsel::cli::BatchOptions options;
    options.json = arguments.Has("--json");
    if (int status = 0; !LineMaxOf(arguments, command, options.lineMax, status)) return status;
    if (int status = 0; !JobsOf(arguments, command, options.jobs, status)) return status;
    const char* path = arguments.operands.empty() ? nullptr : arguments.operands[0];
    if (path == nullptr || std::string_view(path) == "-") return brimsel::cli::RunBatch(stdin, stdout, stderr, options);
    int error = 0;
    std::FILE* input = brimsel::cli::OpenInput(path, error);
    if (input == nullptr) {
        brimsel::cli::ReportCannotOpen(stderr, path, error);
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
            return UsageError("lint: --kind " + QuotedText(kind) + " is none of " + brimsel::report::KindKeywords(),
                              &command);
    }
    if (int status = 0; !LineMaxOf(arguments, command, options.lineMax, status)) return status;
    if (int status = 0; !JobsOf(arguments, command, options.jobs, status)) return status;
    const std::vector<std::string> paths(arguments.operands.begin(), arguments.operands.end());
    return brimsel::cli::RunLint(paths, stdin, stdout, stderr, options);
}

int Compare(const Arguments& arguments, const CommandHelp& command) {
    const auto relation = brimsel::report::OperatorOf(arguments.operands[1]);
    if (!relation)
        return UsageError("compare: " + QuotedText(arguments.operands[1]) + " is none of lt le eq ne ge gt", &command);
    return brimsel::report::CompareVersions(arguments.operands[0], *relation, arguments.operands[2]) ? 0 : 1;
}

int Value(const Arguments& arguments, const CommandHelp&) {
    std::fputs(brimsel::report::DescribeValue(arguments.operands[0]).c_str(), stdout);
    return 0;
}

int HelpCommand(const Arguments& arguments, const CommandHelp& command) {
    if (arguments.operands.empty()) return Help(nullptr);
    const CommandHelp* asked = FindCommand(arguments.operands[0]);
    if (asked == nullptr)
        return UsageError("help: no command " + QuotedText(arguments.operands[0]), &command);
    return Help(asked);
}

constexpr std::size_t kAny = static_cast<std::size_t>(-1);

constexpr OptionForm kHelp{"--help", false, "-h"};
constexpr OptionForm kHelpOnly[] = {kHelp};
constexpr OptionForm kCheckOptions[] = {{"--explain"}, kHelp};
constexpr OptionForm kBatchOptions[] = {{"--json"}, {"--max-line", true}, {"--jobs", true}, kHelp};
constexpr OptionForm kLintOptions[] = {{"--json"}, {"--kind", true}, {"--max-line", true}, {"--jobs", true}, kHelp};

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

// By names alone: under AddressSanitizer, GCC takes no address of a global as a constant.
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
    return UsageError("unknown command " + QuotedText(name), nullptr);
}

// Whatever the command wrote must have reached standard output, or the run failed.
int Finish(int status) {
    int error = 0;
    const bool written = brimsel::cli::StreamWritten(stdout, error);
    errno = 0;
    // Closing a standard output that was never open fails with EBADF; a command that wrote nothing
    // to it has not failed for that, and one that wrote has failed at the flush already.
    if (std::fclose(stdout) != 0 && written && errno != EBADF) error = errno != 0 ? errno : EIO;
    // A command that failed to write has said so already.
    if (error == 0 || status == brimsel::cli::kReadOrWriteFailure) return status;
    brimsel::cli::ReportWriteFailure(stderr, "to standard output", error);
    return brimsel::cli::kReadOrWriteFailure;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // Texts are bytes, and every line of every command ends in LF alone, as on other systems.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
#ifdef M_ARENA_MAX
    // The threads of batch --jobs share one heap: an arena of a thread's own reserves 64 MiB of address
    // space, which a limit on it (ulimit -v) counts; each thread's small blocks come from its own cache still.
    mallopt(M_ARENA_MAX, 1);
#endif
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
