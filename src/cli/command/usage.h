// The command line's usage and help texts, one section a command.
#pragma once

#include <array>
#include <string_view>

namespace brimsel::cli {

// Holds the words of the usage and help output as constant data, one entry a command, with a
// lookup by name. Usage lines and description are separate, so that either can be shown without
// the other. All of it is views of string literals, which last as long as the program, so entries
// and the pointers FindCommand returns can be kept freely and need no release. Nothing here parses
// or runs a command; the table only describes what other code does.
struct CommandHelp {
    // The bare word that FindCommand compares, without the tool's name or any dashes.
    std::string_view name;
    // One string may hold several lines: check has two and help three. The closing newline lets
    // sections be printed one behind the other without a separator.
    std::string_view usage;  // the command's usage lines, each ending in a newline
    // Broken into lines by hand, so a changed sentence may need its neighbours wrapped again. Like
    // usage, it ends in a newline.
    std::string_view text;   // what it does and its exit status
};

// The texts repeat facts that the code keeps elsewhere, and the compiler does not compare them:
// the 256 jobs are kJobsMax, the suffixes K, M and G are those of ByteCountOf, check's statuses 0
// to 3 come from ExitStatus, 64 is kUsageError, and the refusal names are those in batch_output.h.
// A change there needs a change here. The size 6 must grow with a new command, or the extra entry
// does not compile; a size too large would leave entries with empty names. A backslash meant for
// the reader is doubled, so "\\N" prints as \N.
inline constexpr std::array<CommandHelp, 6> kCommands{{
    {"check",
     "brimsel check CANDIDATE INSTALLED KIND\n"
     "brimsel check --explain CANDIDATE INSTALLED KIND\n",
     "check judges whether the CANDIDATE version text should be applied over the INSTALLED one.\n"
     "KIND is one of SYSTEM, OPTION, ADD-IN (install mode) or the same with the suffix\n"
     "_UPDATESCHECK (update-check mode). An empty argument stands for an empty text.\n"
     "It prints the result's name and value, for example: RESULT_APPLY 1\n"
     "With --explain it prints the same line, then the reasoning: the parsed fields of the\n"
     "candidate and of each installed entry looked at, the entry that decided (or that none\n"
     "matched), and the rule that gave the result, or where a text is malformed and why.\n"
     "Exit status: 0 RESULT_APPLY (apply the candidate), 1 RESULT_SKIP (nothing to apply),\n"
     "2 RESULT_NOT_APPLICABLE (the candidate may not be applied over what is installed),\n"
     "3 RESULT_INVALID (the call cannot be judged).\n"},
    {"batch",
     "brimsel batch [FILE] [--json] [--max-line BYTES] [--jobs N]\n",
     "batch reads FILE (standard input without FILE, or with -) one call a line:\n"
     "CANDIDATE TAB INSTALLED TAB KIND. Fields take the escapes \\t \\n \\\\ \\xHH, and \\N alone\n"
     "stands for a null text; a carriage return before the newline is dropped, and so are a\n"
     "UTF-8 byte order mark at the start, empty lines and lines that begin with #. For each\n"
     "line, in order, it prints the result's value and name separated by a tab (1<TAB>RESULT_APPLY);\n"
     "with --json, one JSON object a line with the line number, the three texts (null for \\N),\n"
     "the result and its name. From a pipe or a terminal each line is answered as it arrives.\n"
     "Every call line gets exactly one answer line: a malformed one 0<TAB>MALFORMED_LINE (with\n"
     "--json {\"line\":N,\"error\":WHY,\"result\":null,\"name\":\"MALFORMED_LINE\"}), and the reason\n"
     "on standard error with its line number; the other lines are still answered. A line longer\n"
     "than BYTES (67108864, 64 MiB, without --max-line; K, M or G after the digits count KiB,\n"
     "MiB, GiB) gets 0<TAB>LINE_TOO_LONG, a message, and ends the run.\n"
     "N jobs (1 to 256; without --jobs, the processors it may use) answer blocks of lines at once,\n"
     "and the output, the messages and the status are those of one job, in input order.\n"
     "Exit status: 0 when every line was answered, 65 when a line was malformed or too long, 66\n"
     "when FILE cannot be opened or is a directory, 70 when memory runs out, 74 on a read or\n"
     "write failure.\n"},
    {"lint",
     "brimsel lint [FILE ...] [--kind KIND] [--json] [--max-line BYTES] [--jobs N]\n",
     "lint judges each call of the batch format (or, with --kind, one candidate text of that kind a\n"
     "line) as the library does, and reports each hazard in the texts that it reads as\n"
     "FILE:LINE:COLUMN: warning: MESSAGE [NAME], with a FILE:LINE:COLUMN: note: line that says\n"
     "what to change where there is one; with --json, one JSON object a finding. The candidates of\n"
     "one kind and name, in file order, are their order of release. Hazards: release-order (a later\n"
     "release counts no higher than an earlier one), part-layout (parts of another count or width\n"
     "than the name's first release), value-cap (a version counts 2147483647, the cap), option-state\n"
     "(a state word that reads like ON but is not exactly ON), version-space and requirement-space\n"
     "(a stray space empties or moves the version or the requirement's name or version),\n"
     "space-for-dash (an OPTION or ADD-IN text with a space where \"-\" belongs reads as version 0),\n"
     "repeated-delimiter (two \"&\" or two \"=\" in a row empty the requirement or the state word),\n"
     "version-without-digit (a version or required version without a digit counts 0),\n"
     "byte-outside-set, malformed-text, nameless-entry (an installed entry without a name decides\n"
     "for every candidate and hides the entries behind it) and unknown-kind. A line that cannot\n"
     "be read is an error in the same form, FILE:LINE:COLUMN: error: MESSAGE [NAME]: malformed-line,\n"
     "line-too-long (longer than BYTES, as for batch; the file ends there) and wide-encoding (the\n"
     "input looks like UTF-16 or UTF-32 text).\n"
     "N jobs (1 to 256; without --jobs, the processors it may use) lint blocks of lines at once, and\n"
     "the findings, the messages and the status are those of one job, in input order.\n"
     "Exit status: 0 when clean, 1 with any warning, 65 with an error, 66 when a FILE cannot be\n"
     "opened, 70 when memory runs out, 74 on a read or write failure.\n"},
    {"compare",
     "brimsel compare A OP B\n",
     "compare compares the digit values of the version texts A and B, as the checks do; OP is\n"
     "one of lt le eq ne ge gt. It prints nothing.\n"
     "Exit status: 0 when the comparison holds, 1 when it does not.\n"},
    {"value",
     "brimsel value TEXT\n",
     "value prints the digit value of a version text: all its digits read as one number, the\n"
     "other bytes dropped (2.10.3 counts 2103), and says when the value stands at the cap,\n"
     "2147483647, or when the text has no digits.\n"
     "Exit status: 0.\n"},
    {"help",
     "brimsel help [COMMAND]\n"
     "brimsel --help\n"
     "brimsel --version\n",
     "help prints this text, or the part of one COMMAND; --version prints the tool's version.\n"
     "Every command: an argument that begins with - is an option until --, which ends them;\n"
     "-h is --help.\n"
     "Exit status of every command: 64 for a usage error, 74 when the output cannot be written.\n"},
}};

// The command's section, or null.
constexpr const CommandHelp* FindCommand(std::string_view name) noexcept {
    // Compares whole names, case included: "batch" finds its section, while "Batch", "bat" and
    // "--help" do not. The loop variable must stay a reference, because the address returned has
    // to be that of the table's entry and not of a copy that ends with the loop.
    for (const CommandHelp& command : kCommands)
        if (command.name == name) return &command;
    // An unknown name ends here, and so does an empty one, as no entry has an empty name. The
    // caller must test for null before it reads usage or text.
    return nullptr;
}

}  // namespace brimsel::cli
