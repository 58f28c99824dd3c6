// JSON strings and the two forms of a batch answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/batch/batch_output.h"
#include "report/words/json.h"
#include "brimsel.h"

namespace brimsel::cli {

// The tool words the report of a call.
using namespace brimsel::report;
namespace {

// A text of many times the piece, longer than any run of bytes escaped at once.
std::string LongText(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// The text between double quotes, built by appending, which GCC 12 does not take for an overlapping copy.
std::string InQuotes(const std::string& text) {
    std::string quoted(1, '"');
    quoted.append(text);
    quoted.push_back('"');
    return quoted;
}

struct JsonCase {
    std::string text;
    std::string json;
};

// Bytes are escaped one at a time, not decoded as UTF-8: C3 A9 between x and y gives two escapes,
// not one. Quote, backslash and the five control characters with a short form become two
// characters; the other control bytes tried here and those from 7F up become six.
TEST(AppendJsonStringTest, EscapesWhatJsonNeedsAndKeepsEveryByteInAscii) {
    // In the long mixed case each three-byte piece grows to nine characters, so 600 bytes become
    // 1800 plus the two quotes.
    const std::vector<JsonCase> cases = {
        {"", "\"\""},
        {"CORE 1.2&BASE 1.0", "\"CORE 1.2&BASE 1.0\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\t\n\r\b\f", "\"\\t\\n\\r\\b\\f\""},
        {"\x01\x1f", "\"\\u0001\\u001f\""},
        {"\x7f\x80\xe9\xff", "\"\\u007f\\u0080\\u00e9\\u00ff\""},
        {"x\xc3\xa9y", "\"x\\u00c3\\u00a9y\""},
        {"/<>", "\"/<>\""},
        {LongText("a\"\x01", 200), InQuotes(LongText("a\\\"\\u0001", 200))},
        {LongText("plain", 100), InQuotes(LongText("plain", 100))},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE("text [" + c.text + "]");
        // Text already in the string shows that the call appends and keeps what was there.
        std::string out = "prefix:";
        AppendJsonString(out, c.text);
        EXPECT_EQ(out, "prefix:" + c.json);
    }
}

// A null pointer gives the bare word null and an empty text a pair of quotes, so a reader of the
// JSON can tell them apart.
TEST(AppendJsonTextTest, NullTextIsJsonNull) {
    std::string out;
    AppendJsonText(out, nullptr);
    out += ',';
    AppendJsonText(out, "");
    EXPECT_EQ(out, "null,\"\"");
}

TEST(AppendPlainAnswerTest, ValueTabName) {
    const std::vector<std::pair<int, std::string>> cases = {
        {RESULT_APPLY, "1\tRESULT_APPLY\n"},
        {RESULT_SKIP, "-1\tRESULT_SKIP\n"},
        {RESULT_NOT_APPLICABLE, "-2\tRESULT_NOT_APPLICABLE\n"},
        {RESULT_INVALID, "8388608\tRESULT_INVALID\n"},
    };
    for (const auto& [result, line] : cases) {
        SCOPED_TRACE(line);
        std::string out;
        AppendPlainAnswer(out, result);
        EXPECT_EQ(out, line);
    }
}

TEST(PlainAnswerOfTest, TheFourResultsAndNoOther) {
    // An empty line marks a result that has no answer: 0, 2 and -3 are neighbours of the valid
    // values, and RESULT_INVALID + 1 is 8388609.
    const std::vector<std::pair<int, std::string>> cases = {
        {RESULT_APPLY, "1\tRESULT_APPLY\n"},
        {RESULT_SKIP, "-1\tRESULT_SKIP\n"},
        {RESULT_NOT_APPLICABLE, "-2\tRESULT_NOT_APPLICABLE\n"},
        {RESULT_INVALID, "8388608\tRESULT_INVALID\n"},
        {0, ""},
        {2, ""},
        {-3, ""},
        {RESULT_INVALID + 1, ""},
    };
    for (const auto& [result, line] : cases) {
        SCOPED_TRACE(result);
        const PlainAnswerBytes* answer = PlainAnswerOf(result);
        // Ends the round before the null pointer would be read below.
        if (line.empty()) {
            EXPECT_EQ(answer, nullptr);
            continue;
        }
        ASSERT_NE(answer, nullptr);
        // The size counts the newline but no padding: 15 bytes for RESULT_APPLY, which are the
        // digit, the tab, twelve characters of name and the newline.
        EXPECT_EQ(std::string(answer->bytes, answer->size), line);
        // A copy of the whole room writes nothing but the answer.
        EXPECT_EQ(std::string(answer->bytes, kPlainAnswerRoom), line + std::string(kPlainAnswerRoom - line.size(), '\0'));
    }
}

TEST(AppendJsonAnswerTest, CarriesTheLineNumberTheTextsAndTheResult) {
    std::string out;
    AppendJsonAnswer(out, 12, BatchCall{"OPTA-1.20", nullptr, "OPTION\t"}, RESULT_APPLY);
    // The line number is 2^64 - 1, the largest that 64 unsigned bits hold, so a signed or narrower
    // conversion would show. Here the kind is null and the installed text is not, the reverse of
    // the call before.
    AppendJsonAnswer(out, 18446744073709551615u, BatchCall{"", "x", nullptr}, RESULT_INVALID);
    EXPECT_EQ(out,
              "{\"line\":12,\"candidate\":\"OPTA-1.20\",\"installed\":null,\"kind\":\"OPTION\\t\","
              "\"result\":1,\"name\":\"RESULT_APPLY\"}\n"
              "{\"line\":18446744073709551615,\"candidate\":\"\",\"installed\":\"x\",\"kind\":null,"
              "\"result\":8388608,\"name\":\"RESULT_INVALID\"}\n");
}

}  // namespace
}  // namespace brimsel::cli
