// brimsel: the command-line face of Versioncheck.
#include <cstdio>
#include <string_view>

#include "cli/exit_status.h"
#include "cli/usage.h"
#include "entry/brimsel.h"
#include "entry/result_name.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(brimsel::cli::kHelp, stdout);
        return 0;
    }
    if (argc == 5 && std::string_view(argv[1]) == "check") return Check(argv[2], argv[3], argv[4]);
    return UsageError();
}
