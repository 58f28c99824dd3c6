// The command line's usage texts.
#pragma once

namespace brimsel::cli {

// Holds two constant texts, a one-line reminder and the full help. Both spell out the forms of
// check and batch, so a changed option or argument has to be changed in each. The reminder has no
// newline at its end, so one has to come from the code that prints it, while the help ends with
// its own.
inline constexpr const char* kUsageLine =
    "usage: brimsel check [--explain] CANDIDATE INSTALLED KIND | brimsel batch [FILE] [--json] "
    "(brimsel --help for more)";

// Adjacent literals join into one string, so each line of the help carries its own \n. Escapes
// that the reader is to see have a doubled backslash: \\t in the source prints as \t. The value
// that check prints is not its exit status: by this text RESULT_APPLY prints as 1 but exits with
// 0, so the two must not be mixed up when a result is added.
inline constexpr const char* kHelp =
    "usage: brimsel check CANDIDATE INSTALLED KIND\n"
    "       brimsel check --explain CANDIDATE INSTALLED KIND\n"
    "       brimsel batch [FILE] [--json]\n"
    "       brimsel --help\n"
    "\n"
    "check judges whether the CANDIDATE version text should be applied over the INSTALLED one.\n"
    "KIND is one of SYSTEM, OPTION, ADD-IN (install mode) or the same with the suffix\n"
    "_UPDATESCHECK (update-check mode). An empty argument stands for an empty text.\n"
    "It prints the result's name and value, for example: RESULT_APPLY 1\n"
    "\n"
    "check --explain prints the same line, then the reasoning: the parsed fields of the\n"
    "candidate and of each installed entry looked at, the entry that decided (or that none\n"
    "matched), and the rule that gave the result, or where a text is malformed and why.\n"
    "\n"
    "batch reads FILE (standard input without FILE, or with -) one call a line:\n"
    "CANDIDATE TAB INSTALLED TAB KIND. Fields take the escapes \\t \\n \\\\ \\xHH, and \\N alone\n"
    "stands for a null text; a carriage return before the newline is dropped. For each line,\n"
    "in order, it prints the result's value and name separated by a tab (1<TAB>RESULT_APPLY);\n"
    "with --json, one JSON object a line with the line number, the three texts (null for \\N),\n"
    "the result and its name. A malformed line is reported on standard error with its line\n"
    "number and gets no answer; the other lines are still answered.\n"
    "\n"
    "Exit status of check:\n"
    "  0   RESULT_APPLY           apply the candidate\n"
    "  1   RESULT_SKIP            nothing to apply\n"
    "  2   RESULT_NOT_APPLICABLE  the candidate may not be applied over what is installed\n"
    "  3   RESULT_INVALID         the call cannot be judged\n"
    "Exit status of batch: 0 when every line was answered, 65 when a line was malformed,\n"
    "66 when FILE cannot be opened, 74 on a read or write failure, 70 when memory runs out.\n"
    "Any command: 64 for a usage error.\n";

}  // namespace brimsel::cli
