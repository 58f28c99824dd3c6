// Explanations: the same result as Versioncheck, and the fields, entry and rule that gave it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_file_fixture.h"
#include "cli/explain.h"
#include "brimsel.h"

namespace brimsel::cli {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

using ExplainCases = testing_support::CaseFile;

TEST_F(ExplainCases, ExplainedResultIsVersionchecksAndEndsInItsOneRule) {
    ASSERT_GT(set_.count, 0u);
    for (std::size_t i = 0; i < set_.count; ++i) {
        const brimsel_case& c = set_.cases[i];
        SCOPED_TRACE(Describe(c));
        const Explanation explanation = Explain(c.candidate, c.installed, c.kind);
        EXPECT_EQ(explanation.result, Versioncheck(c.candidate, c.installed, c.kind));
        EXPECT_EQ(explanation.result, c.expected);
        ASSERT_FALSE(explanation.lines.empty());
        std::size_t rules = 0;
        for (const std::string& line : explanation.lines) rules += line.rfind("rule: ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(rules, 1u) << Joined(explanation.lines);
        EXPECT_EQ(explanation.lines.back().rfind("rule: ", 0), 0u) << Joined(explanation.lines);
    }
}

struct ExplainCase {
    const char* candidate;
    const char* installed;
    const char* kind;
    int result;
    std::vector<std::string> lines;   // lines that appear, in this order
    std::vector<std::string> absent;  // parts that appear on no line
};

const std::vector<ExplainCase> kExplainCases = {
    {"CORE 1.2.0&BASE 1.1.0", "BASE 1.1.5", "SYSTEM", RESULT_APPLY,
     {"kind \"SYSTEM\", install mode",
      "candidate: name \"CORE\", version \"1.2.0\" (120), requires name \"BASE\", version \"1.1.0\" (110)",
      "installed: name \"BASE\", version \"1.1.5\" (115), requires name \"\", version \"0\" (0)",
      "rule: candidate version 120 is greater than the installed 115 and the requirement is met"},
     {}},
    {"CORE 2.10.3", "CORE 2.9.12", "SYSTEM_UPDATESCHECK", RESULT_SKIP,
     {"kind \"SYSTEM_UPDATESCHECK\", update-check mode",
      "rule: candidate version 2103 is not greater than the installed 2912"},
     {}},
    {"CORE 1.2&BASE 1.0", "CORE 1.1", "SYSTEM", RESULT_NOT_APPLICABLE,
     {"rule: required name \"BASE\" differs from the installed name \"CORE\""}, {}},
    {"OPTA-1.20=ON&CORE 2.50", "OPTB-3.00=ON&CORE 2.00,OPTA-1.10=OFF&CORE 2.00", "OPTION", RESULT_NOT_APPLICABLE,
     {"candidate: name \"OPTA\", version \"1.20\" (120), state \"ON\" (on), requires name \"CORE\", version \"2.50\" (250)",
      "entry 1: name \"OPTB\", version \"3.00\" (300), state \"ON\" (on), requires name \"CORE\", version \"2.00\" (200)",
      "entry 2: name \"OPTA\", version \"1.10\" (110), state \"OFF\" (off), requires name \"CORE\", version \"2.00\" (200)",
      "entry 2 decides", "rule: required version 250 is greater than the entry's 200"},
     {"no entry matches"}},
    {"OPTA-1.2", "OPTA-1.1,&", "OPTION_UPDATESCHECK", RESULT_APPLY,
     {"entry 1 decides", "rule: candidate version 12 is greater than the entry's 11"}, {"entry 2"}},
    {"OPTC-1.0&CORE 2", "OPTA-1.0&CORE 3,OPTB-1.0&CORE 1", "OPTION", RESULT_NOT_APPLICABLE,
     {"entry 1: name \"OPTA\"", "entry 2: name \"OPTB\"", "no entry matches",
      "rule: required version 2 is greater than the entry's 1"},
     {"decides"}},
    {"Foo-1.2&Base 3", "Bar-1.0&Base 6,Foo-1.1&Base 4", "ADD-IN", RESULT_APPLY,
     {"parsing entry 1 \"Bar-1.0&Base 6\"", "entry 1: name \"Bar\", version \"1.0\" (10), requires name \"Base\", version \"6\" (6)",
      "parsing entry 2 \"Foo-1.1&Base 4\"", "entry 2 decides", "rule: required version 3 is not greater than the entry's 4"},
     {}},
    {"Foo-1.2", "Bar-1.0,&", "ADD-IN", RESULT_INVALID,
     {"parsing the candidate \"Foo-1.2\"", "parsing entry 2 \"&\"", "rule: malformed: the text holds only \"&\""},
     {"entry 2:", "decides"}},
    {"&", "CORE 1.0", "SYSTEM", RESULT_INVALID,
     {"parsing the candidate \"&\"", "rule: malformed: the text holds only \"&\""}, {"candidate:"}},
    {"Foo-1.2", "Foo--1.1", "ADD-IN", RESULT_INVALID,
     {"parsing entry 1 \"Foo--1.1\"", "rule: entry 1: the name or version is empty"}, {}},
    {"CORE 1,2", "CORE 1.0", "SYSTEM", RESULT_INVALID,
     {"rule: the candidate holds the byte \",\" (0x2C) at offset 6, outside the SYSTEM set"}, {"parsing"}},
    {"OPTA-1.2", "OPTA-1.1\tx", "OPTION", RESULT_INVALID,
     {"rule: the installed list holds the byte 0x09 at offset 8, outside the OPTION list set"}, {}},
    {"CORE 1.2", "CORE 1.0", "system", RESULT_INVALID, {"rule: the kind keyword is none of the six"}, {"kind \""}},
    {"", nullptr, "OPTION", RESULT_SKIP, {"rule: both texts are empty"}, {}},
    {"Foo-1.2", "", "ADD-IN", RESULT_APPLY, {"rule: nothing is installed, install mode"}, {"parsing"}},
};

TEST(ExplainTest, ShowsTheFieldsTheDecidingEntryAndTheRule) {
    for (const ExplainCase& c : kExplainCases) {
        SCOPED_TRACE(std::string(c.candidate) + " | " + (c.installed ? c.installed : "(null)") + " | " + c.kind);
        const Explanation explanation = Explain(c.candidate, c.installed, c.kind);
        EXPECT_EQ(explanation.result, c.result);
        const std::string text = Joined(explanation.lines);
        std::size_t from = 0;
        for (const std::string& expected : c.lines) {
            // A whole line, or the start of one, found after the previous one.
            std::size_t at = text.find(expected, from);
            while (at != std::string::npos && at != 0 && text[at - 1] != '\n') at = text.find(expected, at + 1);
            EXPECT_NE(at, std::string::npos) << "missing [" << expected << "] in\n" << text;
            if (at != std::string::npos) from = at + expected.size();
        }
        for (const std::string& part : c.absent)
            EXPECT_EQ(text.find(part), std::string::npos) << "unexpected [" << part << "] in\n" << text;
    }
}

}  // namespace
}  // namespace brimsel::cli
