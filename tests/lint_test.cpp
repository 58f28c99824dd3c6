// lint: each hazard found where it lies, named, and the exit status of a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/io/exit_status.h"
#include "cli/lint/lint.h"
#include "support/scratch_file.h"

namespace brimsel::cli {
namespace {

using LintOutput = testing_support::ScratchRun;

LintOutput LintOn(const std::string& input, const LintOptions& options, const std::vector<std::string>& paths = {}) {
    return testing_support::RunOnScratchFiles(
        input, [&](std::FILE* in, std::FILE* out, std::FILE* err) { return RunLint(paths, in, out, err, options); });
}

// Each finding as LINE:COLUMN NAME, in the order written.
std::vector<std::string> Found(const std::string& out) {
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        const std::string line = out.substr(start, end - start);
        start = end == std::string::npos ? out.size() : end + 1;
        const std::size_t file = line.find(':');
        const std::size_t column = line.find(':', file + 1);
        const std::size_t columnEnd = line.find(':', column + 1);
        const std::size_t name = line.rfind(" [");
        found.push_back(line.substr(file + 1, columnEnd - file - 1) + " " + line.substr(name + 2, line.size() - name - 3));
    }
    return found;
}

struct HazardCase {
    const char* what;
    std::string input;                  // batch lines
    std::vector<std::string> findings;  // LINE:COLUMN NAME
    std::vector<std::string> words;     // parts of the messages
};

TEST(LintTest, FindsEachHazardAtItsColumn) {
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
        {"part layout where the values still rise", "OPTA-1.9=ON\t\tOPTION\nOPTA-1.10=ON\t\tOPTION\n",
         {"2:6 part-layout"}, {"has parts 1.2 digits wide, but \"1.9\" at <stdin>:1 has 1.1"}},
        {"a value at the cap, in the version and the requirement",
         "CORE 2024.01.15.1234&BASE 99999999999\tCORE 2023.12.31.0001\tSYSTEM\n",
         {"1:6 value-cap", "1:27 value-cap", "1:44 value-cap"}, {"counts as 2147483647, the cap"}},
        {"state words that read like on",
         "OPTA-1.0=on\tOPTA-1.0=On,OPTB-1.0= ON,OPTC-1.0=ON \tOPTION\nOPTD-1.0=ON\tOPTD-1.0=OFF,OPTE=\tOPTION\n",
         {"1:10 option-state", "1:22 option-state", "1:34 option-state", "1:47 option-state"},
         {"state word \"on\" is not exactly \"ON\": the option reads as off", "\" ON\"", "\"ON \""}},
        {"requirements broken by a stray space",
         "CORE 1.2.0& BASE 1.1.0\tBASE 1.1.5\tSYSTEM\nOPTA-1.0&CORE  2.0\tOPTA-0.9&CORE 2\tOPTION\n"
         "Foo-1.2& 3\tFoo-1.1&Base \tADD-IN\nCORE 1.3.0&BASE 1.1.0 \tBASE 1.1.5\tSYSTEM\n",
         {"1:12 requirement-space", "2:14 requirement-space", "3:9 requirement-space", "3:24 requirement-space"},
         {"requirement \" BASE 1.1.0\" reads as name \"\", version \"BASE\" (0) because of a stray space"}},
        {"bytes outside the set", "CORE 1,2\tCORE 1.0\tSYSTEM\nFoo-1.2\tBar-1.0,Foo=1.1\tADD-IN\n",
         {"1:7 byte-outside-set", "2:20 byte-outside-set"},
         {"the byte \",\" (0x2C), outside the SYSTEM set", "the byte \"=\" (0x3D), outside the ADD-IN list set"}},
        {"malformed texts, with the reason", "&\tCORE 1.0\tSYSTEM\nFoo-1.2\tBar-1.0,Foo--1.1\tADD-IN\n",
         {"1:1 malformed-text", "2:17 malformed-text"},
         {"the candidate cannot be read: the text holds only \"&\"", "installed entry 2 cannot be read"}},
        {"nameless entries", "OPTA-1.0\tOPTB-1.0,=OFF&CORE 2.00,OPTA-1.10=ON\tOPTION\nFoo-1.2\tBar-1.0,Foo\tADD-IN\n",
         {"1:19 nameless-entry", "2:17 nameless-entry"},
         {"installed entry 2 \"=OFF&CORE 2.00\" has no name: it decides for every candidate, and the entry behind it "
          "is never read",
          "installed entry 2 \"Foo\" has no name: it decides for every candidate [nameless-entry]"}},
        {"an unknown kind", "Foo-1.2\tFoo-1.1\tadd-in\nFoo-1.2\tFoo-1.1\t\\N\n", {"1:17 unknown-kind", "2:17 unknown-kind"},
         {"the kind \"add-in\" is none of SYSTEM,", "case counts"}},
        {"columns count the field as written, escapes and all", "CORE\\x201\\x2C2\tCORE 1.0\tSYSTEM\n",
         {"1:10 byte-outside-set"}, {}},
        {"a clean catalogue", "CORE 1.2.0&BASE 1.1.0\tBASE 1.1.5\tSYSTEM\nCORE 1.3.0&BASE 1.1.0\t\\N\tSYSTEM\n"
         "OPTA-1.20=ON&CORE 2.50\tOPTB-3.00=ON&CORE 2.00,OPTA-1.10=OFF&CORE 2.00\tOPTION\n",
         {}, {}},
    };
    for (const HazardCase& c : cases) {
        SCOPED_TRACE(c.what);
        const LintOutput run = LintOn(c.input, LintOptions{});
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, c.findings.empty() ? 0 : 1);
        EXPECT_EQ(Found(run.out), c.findings) << run.out;
        for (const std::string& word : c.words) EXPECT_NE(run.out.find(word), std::string::npos) << word << "\n" << run.out;
    }
}

TEST(LintTest, WithAKindEachLineIsOneCandidateText) {
    LintOptions options;
    options.kind = KindOfKeyword("ADD-IN_UPDATESCHECK");
    const LintOutput run = LintOn("\xEF\xBB\xBF" "Foo-2.9.12\r\n# a note\n\nFoo-2.10.3\nFoo,1\n", options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Found(run.out), (std::vector<std::string>{"4:5 release-order", "4:5 part-layout", "5:4 byte-outside-set"}))
        << run.out;
}

TEST(LintTest, JsonGivesOneObjectAFinding) {
    LintOptions options;
    options.json = true;
    const LintOutput run = LintOn("OPTA-1.0=on\t\tOPTION\n", options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "{\"file\":\"<stdin>\",\"line\":1,\"column\":10,\"name\":\"option-state\",\"message\":\"the candidate's "
              "state word \\\"on\\\" is not exactly \\\"ON\\\": the option reads as off\"}\n");
}

TEST(LintTest, MalformedLinesAreReportedAsBatchReportsThem) {
    const LintOutput run = LintOn("OPTA-1.0=on\t\tOPTION\nonly one field\n", LintOptions{});
    EXPECT_EQ(run.status, kMalformedInput);
    EXPECT_EQ(Found(run.out), std::vector<std::string>{"1:10 option-state"});
    EXPECT_EQ(run.err, "brimsel: <stdin>:2: 1 field, but a line holds three: CANDIDATE TAB INSTALLED TAB KIND\n");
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
    const LintOutput run = LintOn("", LintOptions{}, {first, second, dir + "lint-missing.tsv"});
    EXPECT_EQ(run.status, kCannotOpenInput);
    EXPECT_NE(run.out.find(second + ":2:6: warning: SYSTEM \"CORE\" version \"2.10.3\" counts 2103, not above \"2.9.12\" (2912) at " +
                           first + ":1"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("brimsel: cannot open " + dir + "lint-missing.tsv: "), std::string::npos) << run.err;
    std::remove(first.c_str());
    std::remove(second.c_str());
}

}  // namespace
}  // namespace brimsel::cli
