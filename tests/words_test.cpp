// Word and AppendWord: each message of the table as written, and each form of value filled in at its key.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "report/words/escapes.h"
#include "report/words/messages.h"
#include "report/words/words.h"

namespace brimsel::report {
namespace {

// Checks the texts made from a message key and its named values. Each table entry must first come
// back unchanged when no value is given, through Word, which returns a new string, and through
// AppendWord, which adds to an existing one. A list of cases then fills keys with texts, quoted
// texts, numbers, other messages and nested messages, and a last test appends twice to one string.
TEST(WordTest, EveryMessageWithoutValuesKeepsItsWordsAndKeysAsWritten) {
    for (const Message& message : kMessages) {
        EXPECT_EQ(Word(message.key), message.words);
        std::string out = "before ";
        AppendWord(out, message.key);
        EXPECT_EQ(out, "before " + std::string(message.words));
    }
}

// words is already the result of the Word call, made while the list is built; the loop only
// compares it.
struct FillCase {
    const char* what;
    std::string words;
    std::string expected;
};

TEST(WordTest, FillsEachKeyWithItsValueInEachForm) {
    // One byte over the limit, the shortest text that must be shortened. Its row takes the
    // expected text from QuotedText, so it checks that both agree, not what the shortened form
    // looks like.
    const std::string longText(kQuotedTextMax + 1, 'a');
    // Named because the rows for nested values pass an address and a count of 1, where the others
    // use a braced list.
    const Value eleven = Number("n", 11);
    const Value modeValue("mode", Mode::kUpdateCheck);
    const std::vector<FillCase> cases = {
        {"a text as it is", Word(Step::kCallAnswers, {{"result", "RESULT_SKIP"}}), "the call answers RESULT_SKIP"},
        {"a key without a value stays as written", Word(Step::kReleaseAnswers, {{"install", "A"}}),
         "with that one installed, install mode answers A and update-check mode {update}"},
        {"a value whose key the message lacks is left out", Word(Step::kOn, {{"result", "X"}}), "on"},
        {"a quoted text, its bytes escaped", Word(Step::kListSet, {Quoted("family", "a\"b\\\n")}),
         "\"a\\x22b\\x5C\\x0A\" list"},
        {"a long quoted text, shortened", Word(Step::kListSet, {Quoted("family", longText)}),
         QuotedText(longText) + " list"},
        {"a number", Word(Step::kHiddenFrom, {Number("offset", 0)}), " (from offset 0 on)"},
        {"a negative number", Word(Step::kHiddenFrom, {Number("offset", std::numeric_limits<std::int64_t>::min())}),
         " (from offset -9223372036854775808 on)"},
        {"the largest number", Word(Step::kHiddenFrom, {Number("offset", std::numeric_limits<std::uint64_t>::max())}),
         " (from offset 18446744073709551615 on)"},
        {"a message as a value", Word(Step::kListSet, {{"family", Family::kAddin}}), "ADD-IN list"},
        {"a message with values of its own",
         Word(Rule::kNothingInstalled, {{"mode", Step::kListSet, {{"family", Family::kOption}}}}),
         "nothing is installed, OPTION list mode"},
        {"nested values from an array", Word(Step::kDecides, {{"entry", TextRole::kEntry, &eleven, 1}}),
         "entry 11 decides"},
        {"messages two deep",
         Word(Step::kKindNotLookedAt, {{"why", Rule::kNothingInstalled, &modeValue, 1}, {"result", "R"}}),
         "this call does not look at it (nothing is installed, update-check mode) and answers R"},
        {"several keys, each once",
         Word(Hazard::kOptionState, {Quoted("state", "on"), {"whose", TextRole::kCandidate}}),
         "the candidate's state word \"on\" is not exactly \"ON\": the option reads as off"},
    };
    // EXPECT_EQ goes on after a mismatch, so one run shows every failing row, each named by its
    // what.
    for (const FillCase& c : cases) EXPECT_EQ(c.words, c.expected) << c.what;
}

TEST(WordTest, AppendWordAddsToWhatTheTextHolds) {
    std::string out = "x: ";
    // No separator is added between messages: "installed entry 3" and "off" join as "3off", so
    // spaces are up to the caller.
    AppendWord(out, Step::kInstalledEntry, {Number("n", 3)});
    AppendWord(out, Step::kOff);
    EXPECT_EQ(out, "x: installed entry 3off");
}

}  // namespace
}  // namespace brimsel::report
