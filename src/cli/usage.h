// The command line's usage texts.
#pragma once

namespace brimsel::cli {

inline constexpr const char* kUsageLine = "usage: brimsel check CANDIDATE INSTALLED KIND (brimsel --help for more)";

inline constexpr const char* kHelp =
    "usage: brimsel check CANDIDATE INSTALLED KIND\n"
    "       brimsel --help\n"
    "\n"
    "Judges whether the CANDIDATE version text should be applied over the INSTALLED one.\n"
    "KIND is one of SYSTEM, OPTION, ADD-IN (install mode) or the same with the suffix\n"
    "_UPDATESCHECK (update-check mode). An empty argument stands for an empty text.\n"
    "\n"
    "Prints the result's name and value, for example: RESULT_APPLY 1\n"
    "\n"
    "Exit status:\n"
    "  0   RESULT_APPLY           apply the candidate\n"
    "  1   RESULT_SKIP            nothing to apply\n"
    "  2   RESULT_NOT_APPLICABLE  the candidate may not be applied over what is installed\n"
    "  3   RESULT_INVALID         the call cannot be judged\n"
    "  64  usage error\n";

}  // namespace brimsel::cli
