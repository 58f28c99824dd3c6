// ParseAddinText, as a table of texts and the records, statuses or failures they give.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

#include "addin/parse_addin_text.h"
#include "brimsel.h"

namespace brimsel {
namespace {

// Stands in a field that the parse must leave as it was.
constexpr std::string_view kKept = "<kept>";

// Each text is parsed into a fresh record and checked for its status and all four fields, also
// where the status is kEmptyPiece: "-1.0&Base 3" leaves name and version empty but still fills in
// Base and 3.
TEST(ParseAddinTextTest, FillsTheRecord) {
    struct Case {
        std::string_view text;
        AddinRecord expected;
        ParseStatus result;
    };
    // Behind the first "&", single spaces part the pieces: "Base  3" gives the name "Base" and an
    // empty version, since nothing stands between its two spaces. A lone piece is the version, so
    // "&Base" expects "Base" there and the name untouched. With no version behind the "-", as in
    // "Foo-", the name is dropped too and the version is "0".
    const Case cases[] = {
        {"Foo-1.0&Base 3", {"Foo", "1.0", "Base", "3"}, ParseStatus::kRead},
        {"Foo-1.0", {"Foo", "1.0", "", "0"}, ParseStatus::kRead},
        {"My Tool-2.10", {"My Tool", "2.10", "", "0"}, ParseStatus::kRead},
        {"Foo-1.0-2", {"Foo", "1.0", "", "0"}, ParseStatus::kRead},
        {"Foo-1.0&3", {"Foo", "1.0", kKept, "3"}, ParseStatus::kRead},
        {"Foo-1.0&Base", {"Foo", "1.0", kKept, "Base"}, ParseStatus::kRead},
        {"Foo-1.0&", {"Foo", "1.0", "", "0"}, ParseStatus::kRead},
        {"Foo-1.0&&", {"Foo", "1.0", "", "0"}, ParseStatus::kRead},
        {"Foo-1.0&&Base 3", {"Foo", "1.0", kKept, ""}, ParseStatus::kRead},
        {"Foo-1.0&Base 3&x", {"Foo", "1.0", "Base", "3"}, ParseStatus::kRead},
        {"Foo-1.0&Base 3 x", {"Foo", "1.0", "Base", "3"}, ParseStatus::kRead},
        {"Foo-1.0&Base  3", {"Foo", "1.0", "Base", ""}, ParseStatus::kRead},
        {"Foo-1.0& Base 3", {"Foo", "1.0", "", "Base"}, ParseStatus::kRead},
        {"Foo", {"", "0", "", "0"}, ParseStatus::kRead},
        {"Foo-", {"", "0", "", "0"}, ParseStatus::kRead},
        {"Foo-&Base 3", {"", "0", "Base", "3"}, ParseStatus::kRead},
        {"&Foo", {"", "0", kKept, "Foo"}, ParseStatus::kRead},
        {"-", {"", "0", "", "0"}, ParseStatus::kRead},
        {"", {"", "0", "", "0"}, ParseStatus::kRead},
        {"Foo- 1.0 &Base 3", {"Foo", " 1.0 ", "Base", "3"}, ParseStatus::kRead},
        {"-1.0", {"", "", "", "0"}, ParseStatus::kEmptyPiece},
        {"Foo--1.0", {"", "", "", "0"}, ParseStatus::kEmptyPiece},
        {"-1.0&Base 3", {"", "", "Base", "3"}, ParseStatus::kEmptyPiece},
    };
    for (const Case& c : cases) {
        // The brackets make an empty text or a space at either end visible in a failure message.
        SCOPED_TRACE(testing::Message() << "text [" << c.text << "]");
        AddinRecord record;
        // Set before the parse, so that a name left alone differs from one written as empty.
        record.requiredName = kKept;
        // A wrong status ends the whole test here, so the cases after it do not run.
        ASSERT_EQ(ParseAddinText(record, c.text), c.result);
        EXPECT_EQ(record.name, c.expected.name);
        EXPECT_EQ(record.version, c.expected.version);
        EXPECT_EQ(record.requiredName, c.expected.requiredName);
        EXPECT_EQ(record.requiredVersion, c.expected.requiredVersion);
    }
}

// "&5" holds only a version, so "Base" from the first parse survives beside the new "5"; whoever
// reuses a record must expect this.
TEST(ParseAddinTextTest, AReusedRecordKeepsItsRequiredName) {
    AddinRecord record;
    ASSERT_EQ(ParseAddinText(record, "Foo-1.0&Base 3"), ParseStatus::kRead);
    ASSERT_EQ(ParseAddinText(record, "Bar-2.0&5"), ParseStatus::kRead);
    EXPECT_EQ(record.name, "Bar");
    EXPECT_EQ(record.version, "2.0");
    EXPECT_EQ(record.requiredName, "Base");
    EXPECT_EQ(record.requiredVersion, "5");
}

TEST(ParseAddinTextTest, MalformedShapesSayHow) {
    // "-1.0&  " has two faults, and the blank requirement is reported ahead of the empty name.
    const std::pair<std::string_view, ParseStatus> cases[] = {
        {"&", ParseStatus::kOnlyAmpersands},
        {"&&", ParseStatus::kOnlyAmpersands},
        {"Foo-1.0& ", ParseStatus::kRequirementOnlySpaces},
        {"-1.0&  ", ParseStatus::kRequirementOnlySpaces},
    };
    for (const auto& [text, status] : cases) {
        SCOPED_TRACE(testing::Message() << "text [" << text << "]");
        AddinRecord record;
        EXPECT_EQ(ParseAddinText(record, text), status);
    }
}

}  // namespace
}  // namespace brimsel
