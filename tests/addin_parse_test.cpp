// ParseAddinText, as a table of texts and the records, statuses or failures they give.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

#include "addin/parse_addin_text.h"
#include "entry/brimsel.h"

namespace brimsel {
namespace {

// Stands in a field that the parse must leave as it was.
constexpr std::string_view kKept = "<kept>";

TEST(ParseAddinTextTest, FillsTheRecord) {
    struct Case {
        std::string_view text;
        AddinRecord expected;
        int result;
    };
    const Case cases[] = {
        {"Foo-1.0&Base 3", {"Foo", "1.0", "Base", "3"}, 0},
        {"Foo-1.0", {"Foo", "1.0", "", "0"}, 0},
        {"My Tool-2.10", {"My Tool", "2.10", "", "0"}, 0},
        {"Foo-1.0-2", {"Foo", "1.0", "", "0"}, 0},
        {"Foo-1.0&3", {"Foo", "1.0", kKept, "3"}, 0},
        {"Foo-1.0&Base", {"Foo", "1.0", kKept, "Base"}, 0},
        {"Foo-1.0&", {"Foo", "1.0", "", "0"}, 0},
        {"Foo-1.0&&", {"Foo", "1.0", "", "0"}, 0},
        {"Foo-1.0&&Base 3", {"Foo", "1.0", kKept, ""}, 0},
        {"Foo-1.0&Base 3&x", {"Foo", "1.0", "Base", "3"}, 0},
        {"Foo-1.0&Base 3 x", {"Foo", "1.0", "Base", "3"}, 0},
        {"Foo-1.0&Base  3", {"Foo", "1.0", "Base", ""}, 0},
        {"Foo-1.0& Base 3", {"Foo", "1.0", "", "Base"}, 0},
        {"Foo", {"", "0", "", "0"}, 0},
        {"Foo-", {"", "0", "", "0"}, 0},
        {"Foo-&Base 3", {"", "0", "Base", "3"}, 0},
        {"&Foo", {"", "0", kKept, "Foo"}, 0},
        {"-", {"", "0", "", "0"}, 0},
        {"", {"", "0", "", "0"}, 0},
        {"Foo- 1.0 &Base 3", {"Foo", " 1.0 ", "Base", "3"}, 0},
        {"-1.0", {"", "", "", "0"}, RESULT_INVALID},
        {"Foo--1.0", {"", "", "", "0"}, RESULT_INVALID},
        {"-1.0&Base 3", {"", "", "Base", "3"}, RESULT_INVALID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text [" << c.text << "]");
        AddinRecord record;
        record.requiredName = kKept;
        ASSERT_EQ(ParseAddinText(record, c.text), c.result);
        EXPECT_EQ(record.name, c.expected.name);
        EXPECT_EQ(record.version, c.expected.version);
        EXPECT_EQ(record.requiredName, c.expected.requiredName);
        EXPECT_EQ(record.requiredVersion, c.expected.requiredVersion);
    }
}

TEST(ParseAddinTextTest, AReusedRecordKeepsItsRequiredName) {
    AddinRecord record;
    ASSERT_EQ(ParseAddinText(record, "Foo-1.0&Base 3"), 0);
    ASSERT_EQ(ParseAddinText(record, "Bar-2.0&5"), 0);
    EXPECT_EQ(record.name, "Bar");
    EXPECT_EQ(record.version, "2.0");
    EXPECT_EQ(record.requiredName, "Base");
    EXPECT_EQ(record.requiredVersion, "5");
}

TEST(ParseAddinTextTest, MalformedShapesRaiseOutOfRange) {
    for (const std::string_view text : {"&", "&&", "Foo-1.0& ", "-1.0&  "}) {
        SCOPED_TRACE(testing::Message() << "text [" << text << "]");
        AddinRecord record;
        EXPECT_THROW(ParseAddinText(record, text), std::out_of_range);
    }
}

}  // namespace
}  // namespace brimsel
