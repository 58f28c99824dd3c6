// brimsel: the command-line face of Versioncheck.
#include <cstdio>
#include <exception>
#include <string_view>

#include "cli/batch.h"
#include "cli/exit_status.h"
#include "cli/explain.h"
#include "cli/usage.h"
#include "brimsel.h"
#include "shared/result_name.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

int UsageError() {
    std::fprintf(stderr, "%s\n", brimsel::cli::kUsageLine);
    return brimsel::cli::kUsageError;
}

int Check(const char* candidate, const char* installed, const char* kind) {
    const int result = Versioncheck(candidate, installed, kind);
    const std::string_view name = brimsel::ResultName(result);
    std::printf("%.*s %d\n", static_cast<int>(name.size()), name.data(), result);
    return brimsel::cli::ExitStatus(result);
}

int ExplainCheck(const char* candidate, const char* installed, const char* kind) {
    const brimsel::cli::Explanation explanation = brimsel::cli::Explain(candidate, installed, kind);
    brimsel::cli::WriteExplanation(stdout, explanation);
    return brimsel::cli::ExitStatus(explanation.result);
}

int Batch(int argc, char** argv) {
    brimsel::cli::BatchOptions options;
    const char* path = nullptr;
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--json") {
            options.json = true;
        } else if (argument.size() > 1 && argument.front() == '-') {
            return UsageError();
        } else if (path == nullptr) {
            path = argv[i];
        } else {
            return UsageError();
        }
    }
#ifdef _WIN32
    // Texts are bytes: no newline translation on either side.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (path == nullptr || std::string_view(path) == "-") return brimsel::cli::RunBatch(stdin, stdout, stderr, options);
    std::FILE* input = std::fopen(path, "rb");
    if (input == nullptr) {
        std::fprintf(stderr, "brimsel: cannot open %s\n", path);
        return brimsel::cli::kCannotOpenInput;
    }
    options.inputName = path;
    const int status = brimsel::cli::RunBatch(input, stdout, stderr, options);
    std::fclose(input);
    return status;
}

int Run(int argc, char** argv) {
    const std::string_view command = argc >= 2 ? argv[1] : "";
    if (argc == 2 && (command == "--help" || command == "-h")) {
        std::fputs(brimsel::cli::kHelp, stdout);
        return 0;
    }
    if (command == "check" && argc >= 3 && std::string_view(argv[2]) == "--explain")
        return argc == 6 ? ExplainCheck(argv[3], argv[4], argv[5]) : UsageError();
    if (command == "check" && argc == 5) return Check(argv[2], argv[3], argv[4]);
    if (command == "batch" && argc <= 4) return Batch(argc, argv);
    return UsageError();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "brimsel: %s\n", failure.what());
    }
    return brimsel::cli::kInternalFailure;
}
