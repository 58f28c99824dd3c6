// DecodeEscapes: each escape, the null text, and each way a field is refused; QuotedText, read back by it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "report/words/escapes.h"
#include "report/words/shown_text.h"

namespace brimsel::cli {

// The tool words the report of a call.
using namespace brimsel::report;
namespace {

// One field and what must come of it. A row that does not decode is tested on why and escape only,
// a null row on isNull only, and the others on text.
struct EscapeCase {
    std::string field;
    bool decodes;
    bool isNull;
    std::string text;    // the decoded bytes, when the field decodes
    std::string why;     // a part of the reason, when it does not
    std::string escape;  // the faulty escape as reported
};

// Each backslash is doubled by the C++ literal, so "\\x41" is the four-byte field \x41. The field
// \\N is an escaped backslash followed by N and decodes to two bytes, while \N on its own is the
// null text.
const std::vector<EscapeCase> kEscapeCases = {
    {"", true, false, "", "", ""},
    {"CORE 1.2", true, false, "CORE 1.2", "", ""},
    {"a\\tb", true, false, "a\tb", "", ""},
    {"a\\nb", true, false, "a\nb", "", ""},
    {"a\\\\b", true, false, "a\\b", "", ""},
    {"\\\\N", true, false, "\\N", "", ""},
    {"\\x41\\x2c\\x2C", true, false, "A,,", "", ""},
    {"\\xff\\x01", true, false, "\xff\x01", "", ""},
    {"\\t\\t", true, false, "\t\t", "", ""},
    {"\\N", true, true, "", "", ""},
    {"\\Nx", false, false, "", "stands only alone", ""},
    {"x\\N", false, false, "", "stands only alone", ""},
    {"\\x00", false, false, "", "\\x00", ""},
    {"\\x4", false, false, "", "two hex digits", "\\x4"},
    {"\\xg1", false, false, "", "two hex digits", "\\xg1"},
    {"\\x", false, false, "", "two hex digits", "\\x"},
    {"a\\qb", false, false, "", "unknown escape", "\\q"},
    {"a\\r", false, false, "", "unknown escape", "\\r"},
    {"ab\\", false, false, "", "lone backslash", ""},
};

TEST(DecodeEscapesTest, DecodesOrRefusesEachField) {
    for (const EscapeCase& c : kEscapeCases) {
        SCOPED_TRACE("field [" + c.field + "]");
        // DecodeEscapes writes the decoded bytes over the field, so it gets a copy it may change.
        // With no escape to shorten it, "CORE 1.2" keeps its 8 bytes and the closing zero lands on
        // bytes[8], which is why one byte more is needed. That byte starts as "#", so a zero found
        // there was written by the call.
        std::vector<char> bytes(c.field.begin(), c.field.end());
        bytes.push_back('#');  // the writable byte behind the field
        const DecodedField decoded = DecodeEscapes(bytes.data(), c.field.size());
        if (!c.decodes) {
            // Fatal, because the next line builds a string from why, which must not be null.
            ASSERT_NE(decoded.why, nullptr);
            EXPECT_NE(std::string(decoded.why).find(c.why), std::string::npos) << decoded.why;
            EXPECT_EQ(std::string(decoded.escape), c.escape);
            continue;
        }
        ASSERT_EQ(decoded.why, nullptr) << decoded.why;
        EXPECT_EQ(decoded.isNull, c.isNull);
        // A null text has no bytes to compare.
        if (c.isNull) continue;
        EXPECT_EQ(std::string(bytes.data(), decoded.size), c.text);
        EXPECT_EQ(bytes[decoded.size], '\0');
    }
}

TEST(QuotedTextTest, QuotesPrintableBytesAsTheyAreAndEscapesTheRestSoThatTheyDecodeBack) {
    // The longest text still quoted whole. One byte more makes 65, which is cut to its first
    // kQuotedTextHead bytes, so both sides of the limit are in the table.
    const std::string longest(kQuotedTextMax, 'A');
    std::string escapes;
    for (std::size_t i = 0; i < kQuotedTextHead; ++i) escapes += "\\x1B";
    const std::vector<std::pair<std::string, std::string>> shown = {
        {"", "\"\""},
        {"ADD-IN", "\"ADD-IN\""},
        {"a b~", "\"a b~\""},
        {"\"\\", "\"\\x22\\x5C\""},
        {"\t\n\x1F\x7F\x80\xFF", "\"\\x09\\x0A\\x1F\\x7F\\x80\\xFF\""},
        {longest, "\"" + longest + "\""},
        // A longer text shows its first bytes and its length.
        {longest + "B", "\"" + std::string(kQuotedTextHead, 'A') + "\"... (65 bytes)"},
        {std::string(1000000, '\x1B'), "\"" + escapes + "\"... (1000000 bytes)"},
    };
    for (const auto& [text, quoted] : shown) {
        SCOPED_TRACE("text of " + std::to_string(text.size()) + " bytes");
        EXPECT_EQ(QuotedText(text), quoted);
    }
    std::string everyByte;
    // Starts at 1 because a zero byte cannot come back: the decoder refuses \x00.
    for (int byte = 1; byte < 256; ++byte) everyByte += static_cast<char>(byte);
    // Pieces stay within kQuotedTextMax because a longer text is cut and could not be decoded
    // back. The 255 bytes make three pieces of 64 and one of 63.
    for (std::size_t from = 0; from < everyByte.size(); from += kQuotedTextMax) {
        const std::string piece = everyByte.substr(from, kQuotedTextMax);
        const std::string quoted = QuotedText(piece);
        // With fewer than two characters, begin() + 1 and end() - 1 below would not bound a valid
        // range.
        ASSERT_GE(quoted.size(), 2u);
        ASSERT_EQ(quoted.back(), '"');
        std::vector<char> field(quoted.begin() + 1, quoted.end() - 1);
        const std::size_t size = field.size();
        field.push_back('#');
        const DecodedField decoded = DecodeEscapes(field.data(), size);
        ASSERT_EQ(decoded.why, nullptr) << decoded.why;
        EXPECT_EQ(std::string(field.data(), decoded.size), piece);
    }
}

TEST(ShownNameTest, ControlBytesAndBrokenUtf8AreEscapedAndCharactersKept) {
    // A backslash stays as it is, so a path remains legible but the result cannot be decoded back
    // as QuotedText's can. Literals such as "\x9B" "2J" are written in two halves because a hex
    // escape takes every hex digit that follows, and the 2 would become part of it.
    const std::vector<std::pair<std::string, std::string>> shown = {
        {"catalogue.tsv", "catalogue.tsv"},
        {"C:\\builds\\list.tsv", "C:\\builds\\list.tsv"},
        {"\x1B[31mred\x1B[0m.tsv", "\\x1B[31mred\\x1B[0m.tsv"},
        {"a\tb\nc\x7F", "a\\x09b\\x0Ac\\x7F"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"\xC2\x9B" "2J", "\\xC2\\x9B2J"},          // the C1 control CSI, as UTF-8
        {"\x9B" "2J", "\\x9B2J"},                      // the same, as one byte
        {"\xC3", "\\xC3"},                              // a character cut short
        {"\xC0\xAF", "\\xC0\\xAF"},                  // an overlong form
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},      // a surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // beyond U+10FFFF
    };
    for (const auto& [name, expected] : shown) {
        SCOPED_TRACE("name [" + expected + "]");
        EXPECT_EQ(ShownName(name), expected);
    }
}

}  // namespace
}  // namespace brimsel::cli
