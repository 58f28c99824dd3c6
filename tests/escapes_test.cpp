// DecodeEscapes: each escape, the null text, and each way a field is refused; QuotedText, read back by it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/io/escapes.h"

namespace brimsel::cli {
namespace {

struct EscapeCase {
    std::string field;
    bool decodes;
    bool isNull;
    std::string text;    // the decoded bytes, when the field decodes
    std::string why;     // a part of the reason, when it does not
    std::string escape;  // the faulty escape as reported
};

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
    {std::string("a\0b", 3), false, false, "", "zero byte", ""},
};

TEST(DecodeEscapesTest, DecodesOrRefusesEachField) {
    for (const EscapeCase& c : kEscapeCases) {
        SCOPED_TRACE("field [" + c.field + "]");
        std::vector<char> bytes(c.field.begin(), c.field.end());
        bytes.push_back('#');  // the writable byte behind the field
        const DecodedField decoded = DecodeEscapes(bytes.data(), c.field.size());
        if (!c.decodes) {
            ASSERT_NE(decoded.why, nullptr);
            EXPECT_NE(std::string(decoded.why).find(c.why), std::string::npos) << decoded.why;
            EXPECT_EQ(std::string(decoded.escape), c.escape);
            continue;
        }
        ASSERT_EQ(decoded.why, nullptr) << decoded.why;
        EXPECT_EQ(decoded.isNull, c.isNull);
        if (c.isNull) continue;
        EXPECT_EQ(std::string(bytes.data(), decoded.size), c.text);
        EXPECT_EQ(bytes[decoded.size], '\0');
    }
}

TEST(QuotedTextTest, QuotesPrintableBytesAsTheyAreAndEscapesTheRestSoThatTheyDecodeBack) {
    const std::vector<std::pair<std::string, std::string>> shown = {
        {"", "\"\""},
        {"ADD-IN", "\"ADD-IN\""},
        {"a b~", "\"a b~\""},
        {"\"\\", "\"\\x22\\x5C\""},
        {"\t\n\x1F\x7F\x80\xFF", "\"\\x09\\x0A\\x1F\\x7F\\x80\\xFF\""},
    };
    for (const auto& [text, quoted] : shown) {
        SCOPED_TRACE("text [" + text + "]");
        EXPECT_EQ(QuotedText(text), quoted);
    }
    std::string everyByte;
    for (int byte = 1; byte < 256; ++byte) everyByte += static_cast<char>(byte);
    const std::string quoted = QuotedText(everyByte);
    ASSERT_GE(quoted.size(), 2u);
    std::vector<char> field(quoted.begin() + 1, quoted.end() - 1);
    const std::size_t size = field.size();
    field.push_back('#');
    const DecodedField decoded = DecodeEscapes(field.data(), size);
    ASSERT_EQ(decoded.why, nullptr) << decoded.why;
    EXPECT_EQ(std::string(field.data(), decoded.size), everyByte);
}

}  // namespace
}  // namespace brimsel::cli
