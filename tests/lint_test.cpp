// lint: each hazard found where it lies, named, and the exit status of a run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/io/exit_status.h"
#include "cli/lint/lint.h"
#include "report/lint/lint_call.h"
#include "support/scratch_file.h"

namespace brimsel::cli {

// The tool words the report of a call.
using namespace brimsel::report;
namespace {

using LintOutput = testing_support::ScratchRun;

// Runs the linter in this process on scratch streams. With no `paths` the text in `input` is
// linted, and its findings carry the file name "<stdin>", which the expected texts below contain.
LintOutput LintOn(const std::string& input, const LintOptions& options, const std::vector<std::string>& paths = {}) {
    return testing_support::RunOnScratchFiles(
        input, [&](std::FILE* in, std::FILE* out, std::FILE* err) { return RunLint(paths, in, out, err, options); });
}

// Each finding as LINE:COLUMN NAME and each fix-it note as LINE:COLUMN note: NOTE, in the order written.
std::vector<std::string> Found(const std::string& out) {
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start < out.size()) {
        // A last line without a newline gives npos here: the substr then takes the rest of the
        // text, and `start` is set to the end so that the loop stops.
        const std::size_t end = out.find('\n', start);
        const std::string line = out.substr(start, end - start);
        start = end == std::string::npos ? out.size() : end + 1;
        // The place is cut at the first three colons, so the file name must hold none; the tests
        // here pass output for "<stdin>". In "<stdin>:2:6: warning: ..." the colons stand at 7, 9
        // and 11, which leaves the three bytes "2:6".
        const std::size_t file = line.find(':');
        const std::size_t column = line.find(':', file + 1);
        const std::size_t columnEnd = line.find(':', column + 1);
        const std::string place = line.substr(file + 1, columnEnd - file - 1);
        // A note carries no bracketed name at its end, so it is recognised by the word after the
        // column and kept with its whole text. The 8 is the length of ": note: ".
        if (line.compare(columnEnd, 8, ": note: ") == 0) {
            found.push_back(place + " note: " + line.substr(columnEnd + 8));
            continue;
        }
        // The search runs from the end because a message may quote text that holds a bracket
        // itself, while the hazard's name stands last. The length takes off the two bytes of " ["
        // and the closing "]".
        const std::size_t name = line.rfind(" [");
        found.push_back(place + " " + line.substr(name + 2, line.size() - name - 3));
    }
    return found;
}

// One input with what it must give. `findings` is the complete list in output order, notes
// included, so an additional finding fails the case; `words` are fragments that must occur
// somewhere in the output, in no set order.
struct HazardCase {
    const char* what;
    std::string input;                  // batch lines
    std::vector<std::string> findings;  // LINE:COLUMN NAME, and LINE:COLUMN note: NOTE
    std::vector<std::string> words;     // parts of the messages
};

// Each case's findings at their columns, its words in the messages, and the exit status they give.
void ExpectFindings(const std::vector<HazardCase>& cases) {
    // Each case is a run of its own, so the release history starts empty and a case may use the
    // same names as its neighbours.
    for (const HazardCase& c : cases) {
        SCOPED_TRACE(c.what);
        const LintOutput run = LintOn(c.input, LintOptions{});
        // Findings go to the output stream, so anything on the error stream means that the run
        // itself failed.
        EXPECT_EQ(run.err, "");
        // Status 1 stands for findings on lines that could be read. A case with an unreadable line
        // does not belong in these tables, as such a run ends with kMalformedInput.
        EXPECT_EQ(run.status, c.findings.empty() ? 0 : 1);
        // The whole output is added to a failure, because Found keeps just the places and names
        // and drops the messages.
        EXPECT_EQ(Found(run.out), c.findings) << run.out;
        for (const std::string& word : c.words) EXPECT_NE(run.out.find(word), std::string::npos) << word << "\n" << run.out;
    }
}

// The cases hold two measures of a release apart. Its order is judged against the highest earlier
// release of the same name and family, its layout against the first one. An update-check kind
// shares the history of its family, so a SYSTEM_UPDATESCHECK line is held to an earlier SYSTEM
// line, while an OPTION "Foo" is not held to an ADD-IN "Foo".
TEST(LintTest, FindsEachHazardAtItsColumn) {
    // A version's value is its digits joined: "2.10.3" counts 2103 and "2.9.12" counts 2912, so
    // the first is the lower. A long one such as "2024.01.15.1234" would pass 2147483647 and stays
    // at that cap. Columns count the bytes of the line from 1, as written: in "CORE\x201\x2C2" the
    // first escape takes columns 5 to 8 and the digit column 9, so the escaped comma is found at
    // column 10.
    const std::vector<HazardCase> cases = {
        {"release order: 2.10.3 counts 2103, below 2.9.12",
         "CORE 2.9.12\tCORE 1.0\tSYSTEM\nCORE 2.10.3\tCORE 1.0\tSYSTEM_UPDATESCHECK\n",
         {"2:6 release-order", "2:6 part-layout"},
         {"\"2.10.3\" counts 2103, not above \"2.9.12\" (2912) at <stdin>:1", "has parts 1.2.1", "has 1.1.2"}},
        {"release order: an equal value is not newer either", "Foo-1.1.0\t\tADD-IN\nFoo-1.10\t\tADD-IN\n",
         {"2:5 release-order", "2:5 part-layout"}, {"counts 110, not above \"1.1.0\" (110)"}},
        {"the same release again, and other names, add nothing",
         "Foo-1.2\t\tADD-IN\nBar-1.0\t\tADD-IN\nFoo-1.2&Base 2\t\tADD-IN\nFoo-1.3\tFoo-1.2\tADD-IN\nFoo-1.2\t\t"
         "ADD-IN\nFoo-1.0\t\tOPTION\n",
         {}, {}},
        {"a release out of order, met again later, is flagged once",
         "Foo-1.3\t\tADD-IN\nFoo-1.1\t\tADD-IN\nFoo-1.4\t\tADD-IN\nFoo-1.1\t\tADD-IN\nFoo-1.2\t\tADD-IN\n",
         {"2:5 release-order", "5:5 release-order"}, {"\"1.2\" counts 12, not above \"1.4\" (14) at <stdin>:3"}},
        {"part layout with a run ten digits wide",
         "Foo-0000000001\t\tADD-IN\nFoo-0000000002\t\tADD-IN\nFoo-3\t\tADD-IN\nFoo-04.5\t\tADD-IN\n",
         {"3:5 part-layout", "4:5 part-layout"}, {"has parts 1 digits wide, but \"0000000001\" at <stdin>:1 has 10",
                                                  "has parts 2.1 digits wide"}},
        {"part layout where the values still rise", "OPTA-1.9=ON\t\tOPTION\nOPTA-1.10=ON\t\tOPTION\n",
         {"2:6 part-layout"}, {"has parts 1.2 digits wide, but \"1.9\" at <stdin>:1 has 1.1"}},
        {"a value at the cap, in the version and the requirement",
         "CORE 2024.01.15.1234&CORE 99999999999\tCORE 2023.12.31.0001\tSYSTEM\n",
         {"1:6 value-cap", "1:27 value-cap", "1:44 value-cap"}, {"counts as 2147483647, the cap"}},
        {"state words that read like on, in every entry that the call reads",
         "OPTA-1.0=on\tOPTA-1.0=On\tOPTION\nOPTB-1.0\tOPTB-1.0= ON\tOPTION\nOPTC-1.0\tOPTC-1.0=ON \tOPTION\n"
         "OPTD-1.0=ON\tOPTD-1.0=OFF,OPTE=on\tOPTION\n",
         {"1:10 option-state", "1:10 note: write the state word as \"ON\"", "1:22 option-state",
          "1:22 note: write the state word as \"ON\"", "2:19 option-state", "2:19 note: write the state word as \"ON\"",
          "3:19 option-state", "3:19 note: write the state word as \"ON\""},
         {"the candidate's state word \"on\" is not exactly \"ON\": the option reads as off", "installed entry 1's",
          "\" ON\"", "\"ON \""}},
        {"requirements broken by a stray space, each with the space to remove",
         "CORE 1.2.0& BASE 1.1.0\tBASE 1.1.5\tSYSTEM\nOPTA-1.0&CORE  2.0\tOPTA-0.9&CORE 2\tOPTION\n"
         "Foo-1.2& 3\tFoo-1.1&Base \tADD-IN\nCORE 1.3.0&BASE 1.1.0 \tBASE 1.1.5\tSYSTEM\n",
         {"1:12 requirement-space", "1:12 note: remove this space", "2:15 requirement-space",
          "2:15 note: remove this space", "3:9 requirement-space", "3:9 note: remove this space",
          "3:20 version-without-digit", "3:20 note: write the version with its digits here, as in 1.2.0"},
         {"requirement \" BASE 1.1.0\" reads as name \"\", version \"BASE\" (0) because of a stray space",
          "requirement \"CORE  2.0\" reads as name \"CORE\", version \"\" (0)",
          "installed entry 1's required version \"Base\" holds no digit, so it counts 0, and meets no requirement above 0"}},
        {"versions that silently count 0: a stray space, no digit, a text that begins with \"&\"",
         "CORE  1.2.0&BASE 1.1.0\tBASE 1.1.0\tSYSTEM\n CORE 1.2.0\tCORE 1.0\tSYSTEM\nFoo-v\tFoo-1\tADD-IN\n"
         "OPTA-1.20\tOPTA-x=OFF\tOPTION\n",
         {"1:6 version-space", "1:6 note: remove this space", "2:1 version-space", "2:1 note: remove this space",
          "3:5 version-without-digit", "3:5 note: write the version with its digits here, as in 1.2.0",
          "4:16 version-without-digit", "4:16 note: write the version with its digits here, as in 1.2.0"},
         {"the candidate's main part \"CORE  1.2.0\" reads as name \"CORE\", version \"\" (0) because of a stray space",
          "main part \" CORE 1.2.0\" reads as name \"\", version \"CORE\" (0)",
          "the candidate's version \"v\" holds no digit, so it counts 0 [",
          "installed entry 1's version \"x\" holds no digit"}},
        {"a SYSTEM text that begins with \"&\" has an empty version", "&CORE 1.2.0\tCORE 1.0\tSYSTEM\n",
         {"1:1 version-without-digit", "1:1 note: write the version with its digits here, as in 1.2.0"},
         {"the candidate's version \"\" holds no digit"}},
        {"repeated delimiters: a requirement dropped, a state word emptied",
         "CORE 1.2.0&&BASE 1.1.0\tCORE 1.0\tSYSTEM\nOPTA-1.20==ON\tOPTA-1.10\tOPTION\nFoo-2&Base 3\tFoo-1&&3\tADD-IN\n",
         {"1:12 repeated-delimiter", "1:12 note: remove this \"&\"", "2:11 repeated-delimiter",
          "2:11 note: remove this \"=\"", "3:20 repeated-delimiter", "3:20 note: remove this \"&\""},
         {"the candidate's requirement part is empty because two \"&\" stand in a row: the required version counts 0, "
          "and no requirement is tested",
          "the candidate's state word is empty because two \"=\" stand in a row: the option reads as off",
          "meets no requirement above 0"}},
        {"a version that counts 0 with its digits, or by the rules' own default, is no hazard",
         "CORE 0.0&BASE 0\tCORE 0\tSYSTEM\nOPTA\tOPTA=OFF\tOPTION\nFoo-1.2\tFoo-1.0&2\tADD-IN\n", {}, {}},
        {"bytes outside the set", "CORE 1,2\tCORE 1.0\tSYSTEM\nFoo-1.2\tBar-1.0,Foo=1.1\tADD-IN\n",
         {"1:7 byte-outside-set", "2:20 byte-outside-set"},
         {"the byte \",\" (0x2C), outside the SYSTEM set", "the byte \"=\" (0x3D), outside the ADD-IN list set"}},
        {"malformed texts, with the reason", "&\tCORE 1.0\tSYSTEM\nFoo-1.2\tBar-1.0,Foo--1.1\tADD-IN\n",
         {"1:1 malformed-text", "1:1 note: write the name and version here", "2:17 malformed-text",
          "2:21 note: remove this \"-\""},
         {"the candidate cannot be read: the text holds only \"&\"", "installed entry 2 cannot be read"}},
        {"nameless entries", "OPTA-1.0\tOPTB-1.0,=OFF&CORE 2.00,OPTA-1.10=ON\tOPTION\nFoo-1.2\tBar-1.0,Foo\tADD-IN\n",
         {"1:19 nameless-entry", "2:17 nameless-entry"},
         {"installed entry 2 \"=OFF&CORE 2.00\" has no name: it decides for every candidate, and the entry behind it "
          "is never read",
          "installed entry 2 \"Foo\" has no name: it decides for every candidate [nameless-entry]"}},
        {"an unknown kind, and one that the call does not look at",
         "Foo-1.2\tFoo-1.1\tadd-in\nFoo-1.2\tFoo-1.1\t\\N\n\t\tbogus\n",
         {"1:17 unknown-kind", "2:17 unknown-kind", "3:3 unknown-kind"},
         {"the kind \"add-in\" is none of SYSTEM,", "case counts): the call answers RESULT_INVALID",
          "the kind \"bogus\" is none of", "this call does not look at it (both texts are empty) and answers RESULT_SKIP"}},
        {"what the call never reads is never flagged as deciding it",
         "Foo-1.2\tFoo-1.1,-1.0\tADD-IN\nBaz-2\tBar-1,7,Bar--1\tADD-IN\nOPTA-1.2\tOPTA-1.1,&\tOPTION\n",
         {"2:13 nameless-entry"},
         {"installed entry 2 \"7\" has no name: it decides for every candidate, and the entry behind it is never read"}},
        {"a candidate that the call does not read, as nothing is installed, with both answers",
         "-1.2\t\tADD-IN_UPDATESCHECK\nA,B\t\tSYSTEM\nCORE  1.2\t\\N\tSYSTEM\n",
         {"1:1 malformed-text", "1:1 note: write the name before this \"-\"", "2:2 byte-outside-set", "3:6 version-space",
          "3:6 note: remove this space"},
         {"the candidate cannot be read: the name before the first \"-\" is empty; a call that reads it answers RESULT_INVALID, but "
          "this call does not read it (nothing is installed, update-check mode) and answers RESULT_SKIP",
          "the candidate holds the byte \",\" (0x2C), outside the SYSTEM set: a call that reads it answers "
          "RESULT_INVALID, but this call does not read it (nothing is installed, install mode) and answers "
          "RESULT_APPLY"}},
        {"a candidate read in the mode of its own kind, not its family's other",
         "OPT1-99999999999.0\t\tOPTION_UPDATESCHECK\n",
         {"1:6 value-cap"},
         {"a call that reads it answers RESULT_SKIP, but this call does not read it (nothing is installed, update-check "
          "mode) and answers RESULT_SKIP"}},
        {"columns count the field as written, escapes and all", "CORE\\x201\\x2C2\tCORE 1.0\tSYSTEM\n",
         {"1:10 byte-outside-set"}, {}},
        {"a clean catalogue", "CORE 1.2.0&BASE 1.1.0\tBASE 1.1.5\tSYSTEM\nCORE 1.3.0&BASE 1.1.0\t\\N\tSYSTEM\n"
         "OPTA-1.20=ON&CORE 2.50\tOPTB-3.00=ON&CORE 2.00,OPTA-1.10=OFF&CORE 2.00\tOPTION\n",
         {}, {}},
    };
    // When a case is added, its columns run on across the tabs of the line and do not start again
    // at each field. In "CORE 1.2.0& BASE 1.1.0" the "&" is byte 11, so the stray space is
    // reported at 12.
    ExpectFindings(cases);
}

// A finding flags only a text that the call reads and a value that it compares; where the call does not read
// the candidate, every finding says both answers.
TEST(LintTest, FlagsOnlyWhatTheCallReadsAndCompares) {
    // Several cases come in pairs that differ in one condition. "Base 99999999999" in an installed
    // entry gives nothing while the candidate has no requirement, and gives a value-cap at 2:29
    // once the candidate asks for "Base 3". Likewise a bad byte in the installed list is reported
    // alone, although the candidate "-1.2" beside it is malformed, because the call never gets as
    // far as reading that candidate.
    const std::vector<HazardCase> cases = {
        {"SYSTEM's installed requirement is read but never compared",
         "CORE 1.2\tCORE 1.0&BASE 99999999999\tSYSTEM\nCORE 1.2\tCORE 1.0&BASE x\tSYSTEM\n", {}, {}},
        {"an entry's required version is compared only when the requirement is tested against it",
         "Foo-1.2\tFoo-1.5&Base 99999999999\tADD-IN\nFoo-1.2&Base 3\tFoo-1.0&Base 99999999999\tADD-IN\n",
         {"2:29 value-cap"}, {"installed entry 1's required version \"99999999999\""}},
        {"an entry the walk went past is compared by name only",
         "Foo-1.2\tBar-99999999999&Base x,Foo-1.0\tADD-IN\n", {}, {}},
        {"the candidate's version is not compared when no entry decides",
         "Foo-99999999999\tBar-1.0\tADD-IN\n", {}, {}},
        {"a candidate refused for a byte of the list is never read",
         "-1.2\tBar-1.0,X-1=\tADD-IN\nFoo-v\tFoo-1,\xC3\xA9\tADD-IN\n",
         {"1:17 byte-outside-set", "2:13 byte-outside-set"}, {"the installed list holds the byte \"=\" (0x3D)"}},
        {"nothing installed: a field's finding says both answers", "Foo-1.2&Base x\t\tADD-IN\n",
         {"1:14 version-without-digit", "1:14 note: write the version with its digits here, as in 1.2.0"},
         {"holds no digit, so it counts 0, and no requirement is tested; a call that reads it answers RESULT_APPLY, but "
          "this call does not read it (nothing is installed, install mode) and answers RESULT_APPLY [version-without-"
          "digit]"}},
        {"an OPTION release whose states differ: what the library answers with the earlier one installed",
         "OPTA-2.0=OFF\t\tOPTION\nOPTA-1.0=ON\t\tOPTION\n", {"2:6 release-order"},
         {"with that one installed, install mode answers RESULT_APPLY and update-check mode RESULT_SKIP; a call that "
          "reads it answers"}},
        {"a release out of order that machines skip", "Foo-2.0\tFoo-1.0\tADD-IN\nFoo-1.5\tFoo-1.0\tADD-IN\n",
         {"2:5 release-order"}, {"(20) at <stdin>:1: machines that hold that one skip this one [release-order]"}},
        {"a space where \"-\" belongs, in candidates and entries, with the space to replace",
         "Foo 1.0\tFoo-2.0\tADD-IN\nFoo 3.0\tFoo-2.0\tADD-IN_UPDATESCHECK\nOPTA 1.0\tOPTA-1.0\tOPTION\n"
         "Foo-1.2\tBar-1.0,My Foo 1.0\tADD-IN\n",
         {"1:4 space-for-dash", "1:4 note: write \"-\" in place of this space", "2:4 space-for-dash",
          "2:4 note: write \"-\" in place of this space", "3:5 space-for-dash",
          "3:5 note: write \"-\" in place of this space", "4:17 nameless-entry", "4:23 space-for-dash",
          "4:23 note: write \"-\" in place of this space"},
         {"the candidate's main part \"Foo 1.0\" has no \"-\", so it reads as name \"\", version \"0\" (0): a space "
          "stands where \"-\" belongs",
          "main part \"OPTA 1.0\" has no \"-\", so it reads as name \"OPTA 1.0\", version \"0\" (0)",
          "installed entry 2's main part \"My Foo 1.0\""}},
        {"the piece that a malformed text lacks, with the byte to mend",
         "-1.2\tFoo-1.0\tADD-IN\nOPTA-1.2\tOPTA--1.0\tOPTION\nOPTA-1.2&  \tOPTA-1.0\tOPTION\n",
         {"1:1 malformed-text", "1:1 note: write the name before this \"-\"", "2:10 malformed-text",
          "2:15 note: remove this \"-\"", "3:1 malformed-text",
          "3:9 note: write the required name and version after this \"&\", or remove it"},
         {"the name before the first \"-\" is empty", "the version after the name is empty, as two \"-\" stand in a row",
          "the requirement part holds only spaces"}},
    };
    // The space to replace by "-" is the one before the version, not the first in the text: "My
    // Foo 1.0" begins at column 17 and is flagged at 23, not at 19. SYSTEM texts have a space in
    // that position by rule, so the hazard concerns the kinds that separate with "-".
    ExpectFindings(cases);
}

// A layout is the widths of the digit runs: what stands between them, and how long, is no part of it.
TEST(LintTest, PartLayoutIsTheWidthsOfTheDigitRuns) {
    // Seventy dots between the digits make versions of 72 and 73 bytes. They add nothing to the
    // layout or the value: a 1, the dots and a 2 have the widths 1.1 and count 12, just as "1.2"
    // does.
    const std::string dots(70, '.');
    const std::vector<HazardCase> cases = {
        {"the same widths with other bytes between and around them",
         "Foo-1.2\t\tADD-IN\nFoo-1..3\t\tADD-IN\nFoo-1.4.\t\tADD-IN\nFoo-.1.5\t\tADD-IN\nFoo-1.6a\t\tADD-IN\n", {}, {}},
        {"as many bytes, with the digits at others",
         "Foo-1.23\t\tADD-IN\nFoo-12.4\t\tADD-IN\nFoo-1.25\t\tADD-IN\nFoo-13.\t\tADD-IN\n",
         {"2:5 part-layout", "4:5 release-order", "4:5 part-layout"},
         {"\"12.4\" has parts 2.1 digits wide, but \"1.23\" at <stdin>:1 has 1.2", "\"13.\" has parts 2 digits wide"}},
        {"versions longer than 64 bytes, and a short one of their layout",
         "Foo-1" + dots + "2\t\tADD-IN\nFoo-1" + dots + "3\t\tADD-IN\nFoo-1" + dots + "45\t\tADD-IN\nFoo-5.6\t\tADD-IN\n" +
             "Foo-1" + dots + ".5\t\tADD-IN\n",
         {"3:5 part-layout", "4:5 release-order", "5:5 release-order"},
         {"(73 bytes) has parts 1.2 digits wide", "\"5.6\" counts 56, not above", "(73 bytes) counts 15, not above"}},
    };
    // The short "5.6" has the widths 1.1 of the long first release, so it is flagged for its order
    // alone: it counts 56, below the 145 of the line before it. "13." shows the other side: its
    // bytes are as many as those of "1.23", but it has a single run, two digits wide.
    ExpectFindings(cases);
}

// A digit where the first release of a name has none changes its layout at any byte of a version, in a version
// of any length: one case a length, each of its names released with a digit added at one byte.
TEST(LintTest, PartLayoutSeesADigitAtEachByteOfAVersion) {
    // The sizes run from 3, the smallest with a byte between the two end digits, to 70, so the
    // versions lie on both sides of 64 bytes. A size of 70 alone gives 68 names and 136 lines.
    std::vector<HazardCase> cases;
    for (std::size_t size = 3; size <= 70; ++size) {
        HazardCase c{"versions of one size", "", {}, {}};
        // Counts the lines written so far in this case. The finding belongs to the second line of
        // each pair, so the number is raised by two before it is used.
        std::uint64_t line = 0;
        // `at` stays off the first and last byte, which hold the fixed digits. Each position has
        // its own name, so each pair starts a history and no pair is measured against another.
        for (std::size_t at = 1; at + 1 < size; ++at) {
            // Appended, not a literal put before a string, which GCC 12 takes for an overlapping copy.
            std::string name = "N";
            name += std::to_string(at);
            std::string version(size, '.');
            // The first release has one digit at each end and dots between them: the widths are
            // 1.1 and the value is 11.
            version.front() = version.back() = '1';
            c.input += name + "-" + version + "\t\tADD-IN\n";
            // The added digit changes the widths wherever it stands: "1...1" becomes "15..1"
            // (2.1), "1.5.1" (1.1.1) or "1..51" (1.2). The value rises from 11 to 151 at the same
            // time, so no release-order finding joins the expected part-layout.
            version[at] = '5';
            c.input += name + "-" + version + "\t\tADD-IN\n";
            line += 2;
            std::string found = std::to_string(line);
            found += ':';
            // The version begins behind the name and its "-", and columns count from 1, hence the
            // 2: in "N1-1.1" it begins at column 4.
            found += std::to_string(name.size() + 2);
            found += " part-layout";
            c.findings.push_back(found);
        }
        // `c` is built anew in the next round, so its lists can be moved out here instead of
        // copied.
        cases.push_back(std::move(c));
    }
    ExpectFindings(cases);
}

// Names and texts of every length are kept whole: a release out of order is held to its own name's highest
// release, worded from that release's version and judged against its text.
TEST(LintTest, LongNamesAndTextsKeepTheirHistories) {
    const std::string long40(40, 'O');
    const std::string other40 = std::string(39, 'O') + "P";
    // This name is used as it is, with 38 bytes, and with a "B" behind it, with 39. The columns
    // follow from the lengths: 38 bytes and the "-" put the version at 40, and the longer name
    // puts it at 41.
    const std::string long38(38, 'A');
    const std::vector<HazardCase> cases = {
        {"long names of one size that differ in their last byte, with the state word far into the text",
         long40 + "-2.0=OFF\t\tOPTION\n" + long40 + "-1.0=ON\t\tOPTION\n" + other40 + "-2.0=ON\t\tOPTION\n" + other40 +
             "-1.0=ON\t\tOPTION\n",
         {"2:42 release-order", "4:42 release-order"},
         {"\"1.0\" counts 10, not above \"2.0\" (20) at <stdin>:1: with that one installed, install mode answers "
          "RESULT_APPLY and update-check mode RESULT_SKIP",
          "\"1.0\" counts 10, not above \"2.0\" (20) at <stdin>:3: machines that hold that one skip this one"}},
        {"names about as long as a slot holds",
         long38 + "-2.0\t\tADD-IN\n" + long38 + "B-1.0\t\tADD-IN\n" + long38 + "B-3.0&Base 2\t\tADD-IN\n" + long38 +
             "-1.5\t\tADD-IN\n" + long38 + "B-2.5\t\tADD-IN\n",
         {"4:40 release-order", "5:41 release-order"},
         {"\"1.5\" counts 15, not above \"2.0\" (20) at <stdin>:1", "\"2.5\" counts 25, not above \"3.0\" (30) at <stdin>:3"}},
        {"a highest release of a long text, then a short one, then a long one again",
         "Foo-1.0&Base 12345678901234567890123456789\t\tADD-IN\nFoo-2.0\t\tADD-IN\nFoo-1.9\t\tADD-IN\n"
         "Foo-3.0&Basezzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz 3\t\tADD-IN\nFoo-2.9\t\tADD-IN\n",
         {"1:14 value-cap", "3:5 release-order", "5:5 release-order"},
         {"\"1.9\" counts 19, not above \"2.0\" (20) at <stdin>:2", "\"2.9\" counts 29, not above \"3.0\" (30) at <stdin>:4"}},
    };
    // The first case needs the end of the earlier text: its "=OFF" stands behind a name of 40
    // bytes, and without it the message could not say that install mode applies the later "=ON"
    // release. The last case replaces a long highest text by a short one and then by a long one,
    // and each finding must cite the newest of them.
    ExpectFindings(cases);
}

TEST(LintTest, WithAKindASpaceForDashIsFlaggedInTextsOfAnotherKind) {
    LintOptions options;
    // With a kind set, a line is one candidate text and has no kind field to contradict the
    // option. A SYSTEM text is thus read by the ADD-IN rules, where its name and version are not
    // separated.
    options.kind = FindKind("ADD-IN");
    const LintOutput run = LintOn("CORE 1.2.0&BASE 1.1.0\nFoo-1.2\n", options);
    EXPECT_EQ(run.status, 1);
    // Only the first space is flagged. The one in "BASE 1.1.0" belongs there, as a requirement
    // separates its name from its version with a space in each family.
    EXPECT_EQ(Found(run.out), (std::vector<std::string>{"1:5 space-for-dash", "1:5 note: write \"-\" in place of this space"}))
        << run.out;
}

TEST(LintTest, WithAKindEachLineIsOneCandidateText) {
    LintOptions options;
    options.kind = FindKind("ADD-IN_UPDATESCHECK");
    const LintOutput run = LintOn("\xEF\xBB\xBF" "Foo-2.9.12\r\n# a note\n\nFoo-2.10.3\nFoo,1\n", options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Found(run.out), (std::vector<std::string>{"4:5 release-order", "4:5 part-layout", "5:4 byte-outside-set"}))
        << run.out;
    // The message ends after the answer of a call that reads the text. There is no installed field
    // on such a line, so the second half found elsewhere, about what this call does, has no place
    // here.
    EXPECT_NE(run.out.find("the candidate holds the byte \",\" (0x2C), outside the ADD-IN set: a call that reads it "
                           "answers RESULT_INVALID [byte-outside-set]"),
              std::string::npos)
        << run.out;
}

// A zero byte ends a text: a line of one text that holds one is no text, as batch says of its fields.
TEST(LintTest, WithAKindALineWithAZeroByteIsMalformed) {
    LintOptions options;
    options.kind = FindKind("SYSTEM");
    // The length is given because the text holds a zero byte, at which a string built from the
    // bare literal would end. The first line takes 11 bytes and the second 9, which makes 20.
    const LintOutput run = LintOn(std::string("CORE 1.2\0x\nCORE 1,3\n", 20), options);
    // The second line has an ordinary finding, which alone would give 1; the unreadable line
    // outranks it in the status.
    EXPECT_EQ(run.status, kMalformedInput);
    EXPECT_EQ(Found(run.out), (std::vector<std::string>{"1:9 malformed-line", "2:7 byte-outside-set"})) << run.out;
    EXPECT_NE(run.out.find("<stdin>:1:9: error: the text holds a zero byte: a text ends at its first zero byte, "
                           "so no call can pass the bytes behind it [malformed-line]\n"),
              std::string::npos)
        << run.out;
    // A line that cannot be read is reported among the findings on the output stream, so the error
    // stream stays empty even though the run fails.
    EXPECT_EQ(run.err, "");
}

// The objects are compared as whole strings, so the order of the keys, the escaping of quotes and
// the single newline after each object are fixed too. A note sits inside its finding here, where
// the plain form gives it a line of its own.
TEST(LintTest, JsonGivesOneObjectAFinding) {
    LintOptions options;
    options.json = true;
    // The column counts from 1 in the line and the offset from 0 in the text. "OPTA-1.0=" takes
    // nine bytes, so the state word has column 10 and offset 9; the two differ by one because the
    // candidate begins the line.
    const LintOutput run = LintOn("OPTA-1.0=on\t\tOPTION\n", options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "{\"file\":\"<stdin>\",\"line\":1,\"column\":10,\"severity\":\"warning\",\"name\":\"option-state\","
              "\"role\":\"candidate\",\"entry\":null,\"offset\":9,\"message\":\"the candidate's "
              "state word \\\"on\\\" is not exactly \\\"ON\\\": the option reads as off; a call that reads it answers "
              "RESULT_APPLY, but this call does not read it (nothing is installed, install mode) and answers "
              "RESULT_APPLY\",\"note\":{\"column\":10,\"offset\":9,\"message\":\"write the state word as \\\"ON\\\"\"}}\n");
    const LintOutput noted = LintOn("Foo-v\tFoo-1\tADD-IN\n", options);
    EXPECT_EQ(noted.out,
              "{\"file\":\"<stdin>\",\"line\":1,\"column\":5,\"severity\":\"warning\",\"name\":\"version-without-digit\","
              "\"role\":\"candidate\",\"entry\":null,\"offset\":4,\"message\":\"the "
              "candidate's version \\\"v\\\" holds no digit, so it counts 0\",\"note\":{\"column\":5,\"offset\":4,\"message\":\"write "
              "the version with its digits here, as in 1.2.0\"}}\n");
    // An entry's finding names the entry, and its offset is in the installed text whole.
    const LintOutput entry = LintOn("Foo-1.2&Base 3\tBar-1,Foo-1.0&Base 99999999999\tADD-IN\n", options);
    EXPECT_NE(entry.out.find("\"column\":35,\"severity\":\"warning\",\"name\":\"value-cap\",\"role\":\"installed\","
                             "\"entry\":2,\"offset\":19,"),
              std::string::npos)
        << entry.out;
}

// Each line that cannot be read is an error, in either form, at its column; the other lines are still linted.
TEST(LintTest, LinesThatCannotBeReadAreErrorsAtTheirColumn) {
    using namespace std::string_literals;
    // The last item of `findings` must be the line that cannot be read, and not a note, because
    // the checks below take the place, the name and `message` from it.
    struct UnreadableCase {
        const char* what;
        std::string input;
        std::size_t lineMax;
        std::vector<std::string> findings;  // LINE:COLUMN NAME
        std::string message;                // of the last error
    };
    // Each column points at what stopped the reading. "only one field" has 14 bytes and ends too
    // soon, so the place is 15, just behind it; the tab that opens a fourth field in "a\tb\tc\td"
    // is byte 6; with a limit of 40 the first byte too many is 41. The UTF-16 case gives two
    // errors, one for the encoding at its first byte and one for the zero byte behind the two-byte
    // mark.
    const std::vector<UnreadableCase> cases = {
        {"too few fields", "OPTA-1.0=on\t\tOPTION\nonly one field\n", 100,
         {"1:10 option-state", "1:10 note: write the state word as \"ON\"", "2:15 malformed-line"},
         "1 field, but a line holds three: CANDIDATE TAB INSTALLED TAB KIND"},
        {"a fourth field", "a\tb\tc\td\n", 100, {"1:6 malformed-line"},
         "4 fields or more, but a line holds three: CANDIDATE TAB INSTALLED TAB KIND"},
        {"an unknown escape", "Foo-1.2\tFoo\\q\tADD-IN\n", 100, {"1:12 malformed-line"},
         "the installed text has an unknown escape (only \\t \\n \\\\ \\xHH and \\N): \\q"},
        {"a zero byte, in a line longer than a chunk", "Foo-1.2\t\0"s + std::string(50, 'A') + "\tADD-IN\n", 100,
         {"1:9 malformed-line"}, "the installed text holds a zero byte: a text ends at its first zero byte, so no call can pass the bytes behind it"},
        {"a line longer than the limit ends the file", "Foo-1.2\t" + std::string(50, 'A') + "\tADD-IN\nx\n", 40,
         {"1:41 line-too-long"}, "the line is longer than 40 bytes, the limit (--max-line raises it); no line after it is read"},
        {"UTF-16 text", "\xFE\xFF\0F\0o"s, 100, {"1:1 wide-encoding", "1:3 malformed-line"},
         "the candidate holds a zero byte: a text ends at its first zero byte, so no call can pass the bytes behind it"},
    };
    for (const UnreadableCase& c : cases) {
        SCOPED_TRACE(c.what);
        LintOptions options;
        // Chunks of 16 bytes are shorter than several of these lines, so a line has to be put
        // together from more than one read and its column must still count from the line's start.
        options.chunkSize = 16;
        options.lineMax = c.lineMax;
        const LintOutput plain = LintOn(c.input, options);
        EXPECT_EQ(plain.status, kMalformedInput);
        EXPECT_EQ(plain.err, "");
        EXPECT_EQ(Found(plain.out), c.findings) << plain.out;
        // An expected finding such as "2:15 malformed-line" is cut at its space: the part before
        // it gives the place for both forms, the part after it the name for the JSON form.
        const std::string last = c.findings.back();
        const std::string place = last.substr(0, last.find(' '));
        EXPECT_NE(plain.out.find("<stdin>:" + place + ": error: " + c.message + " ["), std::string::npos) << plain.out;
        options.json = true;
        const LintOutput json = LintOn(c.input, options);
        EXPECT_EQ(json.status, kMalformedInput);
        EXPECT_EQ(json.err, "");
        // The plain form joins line and column with a colon, while JSON has them as two numbers,
        // so the place is cut once more here.
        const std::size_t line = std::stoul(place.substr(0, place.find(':')));
        const std::string column = place.substr(place.find(':') + 1);
        // The text looked for stops after the name, so what the object holds behind it, such as
        // the message, is checked in the plain form alone.
        EXPECT_NE(json.out.find("{\"file\":\"<stdin>\",\"line\":" + std::to_string(line) + ",\"column\":" + column +
                                ",\"severity\":\"error\",\"name\":\"" + last.substr(last.find(' ') + 1) + "\""),
                  std::string::npos)
            << json.out;
    }
}

TEST(LintTest, FileNamesAreShownSafelyWhereATerminalShowsThemAndWholeInJson) {
#ifdef _WIN32
    // The skip returns from the test, so on Windows no file with such a name is created.
    GTEST_SKIP() << "Windows file names hold no control bytes";
#endif
    // The path holds a real escape byte, which would start a colour sequence if it were printed as
    // it is. The hex escape ends before the "[", as that is no hex digit.
    const std::string path = testing::TempDir() + "lint-\x1B[31m-name.tsv";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("x\n", file);
    std::fclose(file);
    // The doubled backslash makes this the visible form: the four characters \x1B in place of the
    // one byte.
    const std::string shown = testing::TempDir() + "lint-\\x1B[31m-name.tsv";
    const LintOutput plain = LintOn("", LintOptions{}, {path});
    // A search backwards that may start only at 0 tests that the text begins with the prefix. The
    // file's single line "x" is one field of one byte, so the fault lies just behind it, at 1:2.
    EXPECT_EQ(plain.out.rfind(shown + ":1:2: error: ", 0), 0u) << plain.out;
    LintOptions json;
    json.json = true;
    const LintOutput run = LintOn("", json, {path});
    EXPECT_NE(run.out.find("-\\u001b[31m-name.tsv\""), std::string::npos) << run.out;
    // With the file gone, the same path cannot be opened, which leads to the message on the error
    // stream. The name has to be made visible there as well.
    std::remove(path.c_str());
    const LintOutput missing = LintOn("", LintOptions{}, {path});
    EXPECT_EQ(missing.err.rfind("brimsel: cannot open " + shown + ": ", 0), 0u) << missing.err;
}

TEST(LintTest, FilesAreOneHistoryInTheOrderGiven) {
    const std::string dir = testing::TempDir();
    const std::string first = dir + "lint-first.tsv";
    const std::string second = dir + "lint-second.tsv";
    for (const auto& [path, text] : {std::pair{first, "CORE 2.9.12\t\tSYSTEM\n"}, std::pair{second, "\nCORE 2.10.3\t\tSYSTEM\n"}}) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(text, file);
        std::fclose(file);
    }
    // The missing file comes last, so the two before it have been linted when the opening fails.
    // Their findings are still written, while the status reports the file that could not be
    // opened.
    const LintOutput run = LintOn("", LintOptions{}, {first, second, dir + "lint-missing.tsv"});
    EXPECT_EQ(run.status, kCannotOpenInput);
    // The finding stands in the second file but cites the highest release by its own file and
    // line, so the history has to remember where a release came from and not just its value.
    EXPECT_NE(run.out.find(second + ":2:6: warning: SYSTEM \"CORE\" version \"2.10.3\" counts 2103, not above \"2.9.12\" (2912) at " +
                           first + ":1"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("brimsel: cannot open " + dir + "lint-missing.tsv: "), std::string::npos) << run.err;
    std::remove(first.c_str());
    std::remove(second.c_str());
}

// Lines held in memory give the findings that a file of them gives, and name the lines that are no call.
// A file's lines with two tabs and no escape are cut where the scan for their ends saw the tabs; lines in memory
// are cut by the batch reader: each finding and note stands at the same column either way.
TEST(LintTest, PlainLinesCutAtTheirTabsFindWhatTheBatchReaderFinds) {
    // Lines with two tabs and no escape stand next to lines that need the batch reader in a file
    // too: one with a fourth field, one with an escaped tab and one with \N. The findings must
    // keep their order and history when a single input takes both ways.
    const std::string inputs[] = {
        "OPTA-1.0=on\tOPTB-1.0=ON,OPTA-1.0=On \tOPTION\nOPTA-0.9\tOPTA-1.0=ON\tOPTION_UPDATESCHECK\n",
        "CORE 1.2.0& BASE 1.1.0\tBASE 1.1.5\tSYSTEM\nCORE 2.9.12\tCORE 1.0\tSYSTEM\nCORE 2.10.3\tCORE 1.0\tSYSTEM\n",
        "Foo 1.0\tBar-1.0,,Foo-0.9&Base  2\tADD-IN\nFoo-1.0\t-1.0,Foo-0.9\tADD-IN\nFoo-2\tFoo-1\tADD-IN_UPDATE\n",
        "CORE 1,2\tCORE 1.0\tSYSTEM\nCORE 1.2\tCORE 99999999999\tSYSTEM\nOPTA-1.0\tOPTA-1.0\tOPTION\tmore\n",
        "Foo-1.0\tFoo-0.9\tADD-IN\nFoo-1.0\\t\tFoo-0.9\tADD-IN\n\\N\tFoo\tADD-IN\n",
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        const LintOutput run = LintOn(input, LintOptions{});
        std::string written;
        // The null kind asks for lines of three fields, as the default options do. The label
        // "<stdin>" must be the one that the run uses, because the messages about earlier releases
        // contain it.
        for (const Finding& finding : LintLines(input, nullptr, "<stdin>").findings)
            AppendPlainFinding(written, "<stdin>", finding);
        // Two empty texts would be equal as well, so this makes sure that each input really gives
        // findings to compare.
        EXPECT_FALSE(run.out.empty());
        EXPECT_EQ(run.out, written);
    }
}

TEST(LintTest, LinesInMemoryAreLintedAsAFileOfThemIs) {
    // The text brings together what a reader of lines must handle: a byte order mark, a comment,
    // both kinds of line end, an empty line, a line with too few fields and a last line without a
    // newline.
    const std::string input =
        "\xEF\xBB\xBF# a catalogue\r\nCORE 2.9.12\tBASE 1.1.5\tSYSTEM\r\n\nCORE 2.10.3\tCORE 1.0\tSYSTEM\n"
        "only one field\nOPTA-1.0=on\t\tOPTION";
    const LintOutput run = LintOn(input, LintOptions{});
    const LintedLines linted = LintLines(input, nullptr, "<stdin>");
    std::string written;
    for (const Finding& finding : linted.findings) AppendPlainFinding(written, "<stdin>", finding);
    EXPECT_EQ(written, run.out);
    ASSERT_EQ(linted.unread.size(), 1u);
    // An unread line appears both here and among the findings. Its number counts the comment and
    // the empty line, which makes "only one field" the fifth.
    EXPECT_EQ(linted.unread[0].number, 5u);
    EXPECT_EQ(linted.unread[0].fault.fieldCount, 1u);

    // With a kind given, each line is one text. The first can be read and has a bad byte, so it is
    // a finding but not an unread line; the second holds a zero byte and is both.
    const LintedLines kinds = LintLines("CORE 1,2\n" + std::string("CORE\0 1", 8), FindKind("SYSTEM"));
    ASSERT_EQ(kinds.findings.size(), 2u);
    EXPECT_EQ(kinds.findings[0].hazard, Hazard::kByteOutsideSet);
    EXPECT_EQ(kinds.findings[1].hazard, Hazard::kMalformedLine);
    EXPECT_EQ(kinds.findings[1].column, 5u);
    ASSERT_EQ(kinds.unread.size(), 1u);
    // `zeroAt` counts from 0 in the text and the column from 1: the zero byte follows the four
    // bytes of "CORE", so it is 4 here and 5 there.
    EXPECT_EQ(kinds.unread[0].zeroAt, 4u);
}

}  // namespace
}  // namespace brimsel::cli
