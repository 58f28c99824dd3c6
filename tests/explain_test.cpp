// Explanations: the same result as Versioncheck, and the fields, entry and rule that gave it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "case_file_fixture.h"
#include "report/explain/explain.h"
#include "cli/lint/lint.h"
#include "report/call/call_record.h"
#include "entry/judge.h"
#include "support/scratch_file.h"
#include "brimsel.h"

namespace brimsel::cli {

// The tool words the report of a call.
using namespace brimsel::report;
namespace {

// Ends each line with a newline, so a part searched for in the joined text cannot match across two
// lines.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

using ExplainCases = testing_support::CaseFile;

TEST_F(ExplainCases, ExplainedResultIsVersionchecksAndEndsInItsOneRule) {
    // Without a case the loop would pass and prove nothing.
    ASSERT_GT(set_.count, 0u);
    for (std::size_t i = 0; i < set_.count; ++i) {
        const brimsel_case& c = set_.cases[i];
        SCOPED_TRACE(Describe(c));
        // The explanation is held against Versioncheck and against the case file, so an error
        // shared by Explain and Versioncheck is still caught.
        const Explanation explanation = Explain(c.candidate, c.installed, c.kind);
        EXPECT_EQ(explanation.result, Versioncheck(c.candidate, c.installed, c.kind));
        EXPECT_EQ(explanation.result, c.expected);
        // Fatal, as back() on an empty vector below is undefined.
        ASSERT_FALSE(explanation.lines.empty());
        std::size_t rules = 0;
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test: a "rule: " further inside a line is not counted. One such line in all, and the
        // last line being one, together mean that nothing follows the rule.
        for (const std::string& line : explanation.lines) rules += line.rfind("rule: ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(rules, 1u) << Joined(explanation.lines);
        EXPECT_EQ(explanation.lines.back().rfind("rule: ", 0), 0u) << Joined(explanation.lines);
    }
}

// The case file meets every rule and every requirement half, and each is worded whole, no key left unfilled.
TEST_F(ExplainCases, EveryRuleOfTheLibraryIsMetAndWordedWhole) {
    // One flag for each enumerator, indexed by its numeric value, so kRuleCount and
    // kRequirementCount must be greater than any value a record can hold.
    std::vector<bool> rules(kRuleCount), requirements(kRequirementCount);
    for (std::size_t i = 0; i < set_.count; ++i) {
        const brimsel_case& c = set_.cases[i];
        SCOPED_TRACE(Describe(c));
        // A new record for each case, so its answer cannot come from the case before.
        CallRecord record;
        Judge(c.candidate, c.installed, c.kind, &record);
        // Fatal, because the lines below read through this pointer.
        ASSERT_NE(record.answer(), nullptr);
        rules[static_cast<std::size_t>(record.answer()->rule)] = true;
        requirements[static_cast<std::size_t>(record.answer()->requirement)] = true;
        // A brace left in a line means that a key of the wording was not replaced by its value.
        for (const std::string& line : ExplanationLines(record))
            EXPECT_EQ(line.find_first_of("{}"), std::string::npos) << line;
    }
    // Runs only after all the cases, since a single case marks one rule and one requirement half.
    // A new rule therefore needs a case in the case file before this passes. The number in the
    // message is the enumerator's value.
    for (std::size_t rule = 0; rule < rules.size(); ++rule) EXPECT_TRUE(rules[rule]) << "no case meets rule " << rule;
    for (std::size_t outcome = 0; outcome < requirements.size(); ++outcome)
        EXPECT_TRUE(requirements[outcome]) << "no case meets requirement half " << outcome;
}

// One call with its expected result and wording. The row need not quote the whole explanation:
// lines may be left out between the quoted ones, while absent names what must not be said at all.
struct ExplainCase {
    const char* candidate;
    const char* installed;
    const char* kind;
    int result;
    std::vector<std::string> lines;   // whole lines that appear, in this order
    std::vector<std::string> absent;  // parts that appear on no line
};

// The list as it is worded after "is none of", used for the explanations and for lint's findings.
// The tests compare it letter for letter, so a keyword added to the library or moved in its list
// must be changed here as well.
constexpr const char* kKeywords =
    "SYSTEM, SYSTEM_UPDATESCHECK, OPTION, OPTION_UPDATESCHECK, ADD-IN, ADD-IN_UPDATESCHECK (whole, and case counts)";
// Starts with a space because it follows the quoted version directly. 2147483647 is the largest
// 32-bit signed value, and a version of exactly that size is flagged too, while 2147483646 is not.
constexpr const char* kCap = " counts as 2147483647, the cap: every version with more digits counts the same, and none is newer";

// A version's value is its digits read as one number with the dots left out. "1.2.0" gives 120,
// and "2.10.3" gives 2103, which is less than the 2912 of "2.9.12", so that candidate is skipped.
// In update-check mode the requirement is not tested: "Foo-2.0&Base 5" over "Foo-1.0&Base 4"
// applies there, but is not applicable in install mode, as 5 is greater than 4. With no matching
// entry, install mode holds the requirement against the last entry read. The lines are compared
// whole, so a change of wording must be made here too.
const std::vector<ExplainCase> kExplainCases = {
    {"CORE 1.2.0&BASE 1.1.0", "BASE 1.1.5", "SYSTEM", RESULT_APPLY,
     {"kind \"SYSTEM\", install mode",
      "candidate: name \"CORE\", version \"1.2.0\" (120), requires name \"BASE\", version \"1.1.0\" (110)",
      "installed: name \"BASE\", version \"1.1.5\" (115), requires name \"\", version \"0\" (0)",
      "rule: candidate version 120 is greater than the installed 115 and the requirement is met"},
     {}},
    {"CORE 2.10.3", "CORE 2.9.12", "SYSTEM_UPDATESCHECK", RESULT_SKIP,
     {"kind \"SYSTEM_UPDATESCHECK\", update-check mode",
      "rule: candidate version 2103 is not greater than the installed 2912, so no required version is tested"},
     {}},
    {"CORE 1.2&BASE 1.0", "CORE 1.1", "SYSTEM", RESULT_NOT_APPLICABLE,
     {"rule: required name \"BASE\" differs from the installed name \"CORE\": no version is compared"}, {}},
    {"CORE 1.3.0&BASE 1.2.0", "BASE 1.1.5", "SYSTEM", RESULT_NOT_APPLICABLE,
     {"rule: candidate version 130 is greater than the installed 115, but required version 120 is greater than "
      "the installed 115"},
     {}},
    // The deciding entry: both halves of the decision, each naming the entry.
    {"OPTA-1.20=ON&CORE 2.50", "OPTB-3.00=ON&CORE 2.00,OPTA-1.10=OFF&CORE 2.00", "OPTION", RESULT_NOT_APPLICABLE,
     {"candidate: name \"OPTA\", version \"1.20\" (120), state \"ON\" (on), requires name \"CORE\", version \"2.50\" (250)",
      "entry 1: name \"OPTB\", version \"3.00\" (300), state \"ON\" (on), requires name \"CORE\", version \"2.00\" (200)",
      "entry 2: name \"OPTA\", version \"1.10\" (110), state \"OFF\" (off), requires name \"CORE\", version \"2.00\" (200)",
      "entry 2 decides",
      "rule: the candidate is on and entry 2 is off: no version is compared, and required version 250 is greater "
      "than entry 2's 200"},
     {"no entry matches", "the entry's"}},
    {"OPTA-1.2", "OPTA-1.1,&", "OPTION_UPDATESCHECK", RESULT_APPLY,
     {"entry 1 decides",
      "rule: candidate version 12 is greater than entry 1's 11, and update-check mode tests no requirement"},
     {"entry 2"}},
    {"OPTA-1.20", "OPTA-1.10", "OPTION", RESULT_NOT_APPLICABLE,
     {"rule: candidate version 120 is greater than entry 1's 110, and install mode refuses a newer version of an "
      "option that is on, so no requirement is tested"},
     {}},
    {"OPTA-1.20=OFF", "OPTA-1.10=ON", "OPTION", RESULT_SKIP,
     {"rule: the candidate is off and entry 1 is on: candidate version 120 differs from entry 1's 110, so no "
      "requirement is tested"},
     {}},
    {"OPTA-1.20=ON&CORE 2.00", "OPTB-3.00=ON&BASE 2.00", "OPTION_UPDATESCHECK", RESULT_NOT_APPLICABLE,
     {"rule: entry 1 requires name \"BASE\", the candidate \"CORE\", so no version is compared"}, {"decides"}},
    {"Foo-1.2&Base 3", "Bar-1.0&Base 6,Foo-1.1&Base 4", "ADD-IN", RESULT_APPLY,
     {"parsing entry 1 \"Bar-1.0&Base 6\"",
      "entry 1: name \"Bar\", version \"1.0\" (10), requires name \"Base\", version \"6\" (6)",
      "parsing entry 2 \"Foo-1.1&Base 4\"", "entry 2 decides",
      "rule: candidate version 12 is greater than entry 2's 11, and required version 3 is not greater than entry 2's 4"},
     {}},
    {"Foo-2.0&Base 5", "Foo-1.0&Base 4", "ADD-IN", RESULT_NOT_APPLICABLE,
     {"rule: candidate version 20 is greater than entry 1's 10, and required version 5 is greater than entry 1's 4"}, {}},
    {"Foo-1.2", "Foo-1.1", "ADD-IN", RESULT_APPLY,
     {"rule: candidate version 12 is greater than entry 1's 11, and the candidate has no required version"}, {}},
    {"Foo-2.0&Base 5", "Foo-1.0&Base 4", "ADD-IN_UPDATESCHECK", RESULT_APPLY,
     {"rule: candidate version 20 is greater than entry 1's 10, and update-check mode tests no requirement"}, {}},
    {"Foo-2.0&Base 5", "Foo-2.0&Base 9", "ADD-IN", RESULT_SKIP,
     {"rule: candidate version 20 is not greater than entry 1's 20, so no requirement is tested"}, {}},
    // No entry matches: the requirement is held against the last entry, named, or there is none.
    {"OPTC-1.0&CORE 2", "OPTA-1.0&CORE 3,OPTB-1.0&CORE 1", "OPTION", RESULT_NOT_APPLICABLE,
     {"entry 1: name \"OPTA\", version \"1.0\" (10), state \"ON\" (on), requires name \"CORE\", version \"3\" (3)",
      "entry 2: name \"OPTB\", version \"1.0\" (10), state \"ON\" (on), requires name \"CORE\", version \"1\" (1)",
      "no entry matches; the last entry read is entry 2 \"OPTB-1.0&CORE 1\"",
      "rule: no entry matches, so no version is compared, and required version 2 is greater than entry 2's 1"},
     {"decides", "the entry's"}},
    {"Foo-2.0&Base 5", "Baz-1.0&Base 4,Bar-1.0&Base 6", "ADD-IN", RESULT_APPLY,
     {"no entry matches; the last entry read is entry 2 \"Bar-1.0&Base 6\"",
      "rule: no entry matches, so no version is compared, and required version 5 is not greater than entry 2's 6"},
     {}},
    {"Foo-2.0&Base 5", ",", "ADD-IN", RESULT_NOT_APPLICABLE,
     {"no entry matches: the list has no entries",
      "rule: no entry matches, so no version is compared, and required version 5 is greater than 0, as the list has "
      "no entries"},
     {"parsing entry", "the entry's"}},
    {"OPTA-1.20", ",,", "OPTION", RESULT_APPLY,
     {"no entry matches: the list has no entries",
      "rule: no entry matches, so no version is compared, and the candidate has no required version"},
     {}},
    {"Foo-1.2", "Bar-1.0,Baz-2.0", "ADD-IN_UPDATESCHECK", RESULT_SKIP,
     {"no entry matches; the last entry read is entry 2 \"Baz-2.0\"",
      "rule: no entry matches, update-check mode: no version is compared, and no requirement is tested"},
     {}},
    // A nameless entry decides for every candidate and hides the entries behind it.
    {"Foo-2.0", "Bar-1.0,,Foo-3.0,x-1", "ADD-IN", RESULT_APPLY,
     {"entry 2 decides",
      "entry 2 \"\" has no name: it decides for every candidate, and the 2 entries behind it are never read (from "
      "offset 9 on)",
      "rule: candidate version 20 is greater than entry 2's 0, and the candidate has no required version"},
     {"parsing entry 3"}},
    {"OPTA-1.20=ON&CORE 2.00", "&CORE 2.00,OPTA-1.30,", "OPTION", RESULT_APPLY,
     {"entry 1 \"&CORE 2.00\" has no name: it decides for every candidate, and the entry behind it is never read "
      "(from offset 11 on)",
      "rule: entry 1 has no name and is on: no version is compared, and required version 200 is not greater than "
      "entry 1's 200"},
     {}},
    {"Foo-2.0", "7,,", "ADD-IN", RESULT_APPLY, {"entry 1 \"7\" has no name: it decides for every candidate"}, {"behind"}},
    {"Foo-2.0", "Foo-1.0", "ADD-IN", RESULT_APPLY, {"entry 1 decides"}, {"has no name"}},
    // A capped value is flagged where its text is described.
    {"Foo-99999999999&B 3000000000", "Foo-2147483647", "ADD-IN", RESULT_SKIP,
     {"candidate: version \"99999999999\"" + std::string(kCap), "candidate: required version \"3000000000\"" + std::string(kCap),
      "entry 1: version \"2147483647\"" + std::string(kCap),
      "rule: candidate version 2147483647 is not greater than entry 1's 2147483647, so no requirement is tested"},
     {}},
    {"CORE 2147483646", "CORE 21474836470", "SYSTEM", RESULT_SKIP,
     {"installed: version \"21474836470\"" + std::string(kCap)}, {"candidate: version"}},
    {"Foo-2147483646", "Foo-1", "ADD-IN", RESULT_APPLY, {}, {"the cap"}},
    // Failures.
    {"Foo-1.2", "Bar-1.0,&", "ADD-IN", RESULT_INVALID,
     {"parsing the candidate \"Foo-1.2\"", "parsing entry 2 \"&\"", "rule: entry 2: the text holds only \"&\""},
     {"entry 2: name", "decides"}},
    {"&", "CORE 1.0", "SYSTEM", RESULT_INVALID,
     {"parsing the candidate \"&\"", "rule: the candidate: the text holds only \"&\""}, {"candidate: name"}},
    {"CORE 1.2", "CORE 1.0& ", "SYSTEM", RESULT_INVALID,
     {"parsing the installed text \"CORE 1.0& \"", "rule: the installed text: the requirement part holds only spaces"},
     {"installed: name"}},
    {"-1.2", "OPTA-1.0", "OPTION", RESULT_INVALID, {"rule: the candidate: the name before the first \"-\" is empty"}, {}},
    {"Foo-1.2", "Foo--1.1", "ADD-IN", RESULT_INVALID,
     {"parsing entry 1 \"Foo--1.1\"", "rule: entry 1: the version after the name is empty, as two \"-\" stand in a row"}, {}},
    {"CORE 1,2", "CORE 1.0", "SYSTEM", RESULT_INVALID,
     {"rule: the candidate holds the byte \",\" (0x2C) at offset 6, outside the SYSTEM set"}, {"parsing"}},
    {"OPTA-1.2", "OPTA-1.1\tx", "OPTION", RESULT_INVALID,
     {"rule: the installed list holds the byte 0x09 at offset 8, outside the OPTION list set"}, {}},
    // An unknown kind is echoed back escaped, with the keywords it is not.
    {"CORE 1.2", "CORE 1.0", "system", RESULT_INVALID, {"rule: the kind \"system\" is none of " + std::string(kKeywords)},
     {"kind \"system\","}},
    {"Foo-1.2", "Foo-1.1", "ADD-IN\t\"\\\xE9", RESULT_INVALID,
     {"rule: the kind \"ADD-IN\\x09\\x22\\x5C\\xE9\" is none of " + std::string(kKeywords)}, {}},
    {"Foo-1.2", "Foo-1.1", "", RESULT_INVALID, {"rule: the kind \"\" is none of " + std::string(kKeywords)}, {}},
    {"Foo-1.2", "Foo-1.1", nullptr, RESULT_INVALID, {"rule: the kind \\N is none of " + std::string(kKeywords)}, {}},
    {"", nullptr, "OPTION", RESULT_SKIP, {"rule: both texts are empty"}, {}},
    {"Foo-1.2", "", "ADD-IN", RESULT_APPLY, {"rule: nothing is installed, install mode"}, {"parsing"}},
};

// Building a std::string from a null pointer is undefined, and some rows pass null for the
// installed text or the kind.
std::string Shown(const char* text) { return text == nullptr ? "(null)" : text; }

TEST(ExplainTest, ShowsTheFieldsTheDecidingEntryAndBothHalvesOfTheRule) {
    for (const ExplainCase& c : kExplainCases) {
        SCOPED_TRACE(Shown(c.candidate) + " | " + Shown(c.installed) + " | " + Shown(c.kind));
        const Explanation explanation = Explain(c.candidate, c.installed, c.kind);
        EXPECT_EQ(explanation.result, c.result);
        // The plain call is made as well, so that the row's expected result is tested on both ways
        // into the library.
        EXPECT_EQ(explanation.result, Versioncheck(c.candidate, c.installed, c.kind));
        const std::string text = Joined(explanation.lines);
        // Marks where the next search begins. It moves past each line found, so the expected lines
        // must come in the order of the row, with others allowed between them.
        auto from = explanation.lines.begin();
        for (const std::string& expected : c.lines) {
            const auto at = std::find(from, explanation.lines.end(), expected);
            EXPECT_NE(at, explanation.lines.end()) << "missing [" << expected << "] in\n" << text;
            // A missing line leaves the mark where it was. The lines after it are then still
            // searched for from the last one found, and one wrong line does not make the rest fail
            // with it.
            if (at != explanation.lines.end()) from = at + 1;
        }
        // Searches the joined text for a part, not for a whole line, so the words are caught
        // wherever they stand.
        for (const std::string& part : c.absent)
            EXPECT_EQ(text.find(part), std::string::npos) << "unexpected [" << part << "] in\n" << text;
    }
}

// A nameless entry hides the entries behind it as SplitText counts them, trailing empty ones dropped, and they
// begin past its ",".
TEST(ExplainTest, CountsTheEntriesANamelessOneHides) {
    struct Case {
        const char* installed;
        std::size_t hidden;
        std::size_t hiddenFrom;
    };
    // "Bar" has no "-" and so no name under ADD-IN. In "Bar,Baz-1,,Foo-1" three entries are
    // hidden, because the empty one in the middle counts, while "Bar,,," hides none, as trailing
    // empty ones are dropped. The offset is that of the byte past the entry's ",": in the last row
    // "Bar" takes offsets 6 to 8, its "," is at 9 and the hidden entries begin at 10. With no ","
    // behind it the offset is the end of the text, 3 for "Bar" alone.
    const Case cases[] = {
        {"Bar", 0, 3},
        {"Bar,", 0, 4},
        {"Bar,,,", 0, 4},
        {"Bar,Baz-1", 1, 4},
        {"Bar,Baz-1,", 1, 4},
        {"Bar,Baz-1,,", 1, 4},
        {"Bar,,Baz-1", 2, 4},
        {"Bar,Baz-1,,Foo-1", 3, 4},
        {"Baz-1,Bar,Foo-1,Qux-2", 2, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installed);
        CallRecord record;
        // The candidate's own name stands behind the nameless entry in two of the rows, which
        // shows that a matching entry further on does not take over the decision.
        Judge("Foo-1.2", c.installed, "ADD-IN", &record);
        const TracedDecision* decision = record.decision();
        // Fatal, as the checks below read through the pointer.
        ASSERT_NE(decision, nullptr);
        EXPECT_TRUE(decision->nameless);
        EXPECT_EQ(decision->hidden, c.hidden);
        EXPECT_EQ(decision->hiddenFrom, c.hiddenFrom);
    }
}

// Lint and explanations word a hazard alike: the same call, the same words, down to the entries hidden.
struct SharedWordsCase {
    std::string line;         // a batch line: CANDIDATE TAB INSTALLED TAB KIND
    std::string explanation;  // a whole line of the explanation
    std::string finding;      // a part of lint's finding
};

TEST(ExplainTest, WordsEachHazardAsLintDoes) {
    // The two columns differ where the tools do: the explanation adds the offset from which
    // entries are hidden, while lint says "installed entry" and puts its tag at the end. In the
    // first row "Bar-1.0" and its "," take offsets 0 to 7, the empty entry ends at the "," at 8,
    // and the hidden ones begin at 9. The cap wording comes from kCap on both sides, so it cannot
    // drift apart here.
    const std::vector<SharedWordsCase> cases = {
        {"Foo-2.0\tBar-1.0,,Foo-3.0,x-1\tADD-IN",
         "entry 2 \"\" has no name: it decides for every candidate, and the 2 entries behind it are never read (from offset 9 on)",
         "installed entry 2 \"\" has no name: it decides for every candidate, and the 2 entries behind it are never read "
         "[nameless-entry]"},
        {"OPTA-1.0\t=OFF&CORE 2.00,OPTA-1.10=ON,\tOPTION",
         "entry 1 \"=OFF&CORE 2.00\" has no name: it decides for every candidate, and the entry behind it is never read "
         "(from offset 15 on)",
         "installed entry 1 \"=OFF&CORE 2.00\" has no name: it decides for every candidate, and the entry behind it is "
         "never read [nameless-entry]"},
        {"Foo-1.2\tBar-1.0,5,,\tADD-IN", "entry 2 \"5\" has no name: it decides for every candidate",
         "installed entry 2 \"5\" has no name: it decides for every candidate [nameless-entry]"},
        {"CORE 99999999999\tCORE 1.0\tSYSTEM",
         "candidate: version \"99999999999\"" + std::string(kCap), "the candidate's version \"99999999999\"" + std::string(kCap)},
        {"Foo-1.2&Base 3000000000\tFoo-1.1\tADD-IN",
         "candidate: required version \"3000000000\"" + std::string(kCap),
         "the candidate's required version \"3000000000\"" + std::string(kCap)},
        {"Foo-1.2\tFoo-1.1\tadd-in", "rule: the kind \"add-in\" is none of " + std::string(kKeywords),
         "the kind \"add-in\" is none of " + std::string(kKeywords) + ": the call answers RESULT_INVALID"},
    };
    for (const SharedWordsCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Cuts the line at its first two tabs, so each row must hold both. In "CORE 99999999999",
        // tab, "CORE 1.0", tab, "SYSTEM" the tabs are at 16 and 25, and the installed text gets 25
        // - 16 - 1 = 8 bytes. Whatever follows the second tab is the kind.
        const std::size_t first = c.line.find('\t');
        const std::size_t second = c.line.find('\t', first + 1);
        const std::string candidate = c.line.substr(0, first);
        const std::string installed = c.line.substr(first + 1, second - first - 1);
        const std::string kind = c.line.substr(second + 1);
        // Explain gets the three texts already cut, while lint below gets the uncut line and has
        // to find the same fields by itself.
        const Explanation explanation = Explain(candidate.c_str(), installed.c_str(), kind.c_str());
        EXPECT_NE(std::find(explanation.lines.begin(), explanation.lines.end(), c.explanation), explanation.lines.end())
            << Joined(explanation.lines);

        // Lint runs on scratch files in place of its usual streams, with the one line as its whole
        // input and default options.
        const testing_support::ScratchRun lint = testing_support::RunOnScratchFiles(
            c.line + "\n", [](std::FILE* in, std::FILE* out, std::FILE* err) { return RunLint({}, in, out, err, LintOptions{}); });
        // Each row holds a hazard, and lint answers a line with a finding by status 1.
        EXPECT_EQ(lint.status, 1);
        const std::string& found = lint.out;
        // A finding is matched as a part of the output, as lint may print more around it.
        EXPECT_NE(found.find(c.finding), std::string::npos) << found;
    }
}

// A traced call tests every byte of both texts before it reads either, whatever the byte engine's window: a
// refused byte anywhere in the list is the cause, even where a malformed candidate or entry comes before it.
TEST(ExplainTest, NamesTheRefusedByteOfAListBeforeAnyMalformedText) {
    // The start of a list that would settle the call before its last entry is reached. The head
    // must end in ",", so that the padding and the refused byte behind it form an entry of their
    // own.
    struct Before {
        const char* what;
        std::string candidate;
        std::string head;  // the list's entries before the padded last one
    };
    // Read in order, each of these would end early: the entry "-1.0" and the candidate "-1.2" have
    // an empty name before the "-", the empty entry after "Bar-1.0," decides for every candidate,
    // and "Foo-1.0" matches the candidate's name. None of that may show in the answer.
    const std::vector<Before> befores = {
        {"a malformed entry", "Foo-1.2", "Bar-1.0,-1.0,"},
        {"a malformed candidate", "-1.2", "Bar-1.0,Foo-1.0,"},
        {"a nameless entry that decides", "Foo-1.2", "Bar-1.0,,"},
        {"a deciding entry", "Foo-1.2", "Foo-1.0,"},
    };
    for (const char* kind : {"OPTION", "OPTION_UPDATESCHECK", "ADD-IN", "ADD-IN_UPDATESCHECK"}) {
        for (const Before& before : befores) {
            // Moves the refused byte one place at a time from directly behind the head up to
            // offset 129, so that it stands at every position of a block of bytes, whatever its
            // width up to that length. The four heads have 13, 16, 9 and 8 bytes, which makes 474
            // calls for each kind.
            for (std::size_t offset = before.head.size(); offset < 130; ++offset) {
                // The padding fills the gap between head and offset: with a head of 9 bytes and
                // offset 12, three "Q" take 9 to 11 and 0xC3 stands at 12. At the first offset
                // there is no padding. Both bytes of the UTF-8 character are refused, and the
                // first of them must be the one named.
                std::string installed = before.head + std::string(offset - before.head.size(), 'Q') + "\xC3\xA9";
                SCOPED_TRACE(std::string(kind) + ", " + before.what + ", refused byte at " + std::to_string(offset));
                CallRecord record;
                EXPECT_EQ(Judge(before.candidate.c_str(), installed.c_str(), kind, &record), RESULT_INVALID);
                const TracedAnswer* answer = record.answer();
                // Fatal, because rule, role and offset are read through it.
                ASSERT_NE(answer, nullptr);
                EXPECT_EQ(answer->rule, Rule::kByteOutside);
                EXPECT_EQ(answer->role, TextRole::kList);
                EXPECT_EQ(answer->offset, offset);
                // The record holds a text once it has been read, so null here shows that the byte
                // test came before the candidate was parsed, even for the malformed "-1.2".
                EXPECT_EQ(record.text(TextRole::kCandidate), nullptr) << "the candidate was read first";
                const std::vector<std::string> lines = ExplanationLines(record);
                ASSERT_FALSE(lines.empty());
                // The first letter is enough to choose the set's name, as the four kinds begin
                // with "O" or "A". An update-check kind names the same set as its install kind.
                EXPECT_EQ(lines.back(), "rule: the installed list holds the byte 0xC3 at offset " + std::to_string(offset) +
                                            ", outside the " + (kind[0] == 'O' ? "OPTION" : "ADD-IN") + " list set")
                    << Joined(lines);
            }
        }
    }
}

}  // namespace
}  // namespace brimsel::cli
