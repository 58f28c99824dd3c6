// ParseSystemText, as a table of texts and the records or failures they give.
#include <gtest/gtest.h>

#include <utility>
#include <string_view>

#include "system/parse_system_text.h"

namespace brimsel {
namespace {

TEST(ParseSystemTextTest, FillsTheRecord) {
    struct Case {
        std::string_view text;
        SystemRecord expected;
    };
    // A lone word is a version with an empty name. The required version is "0" only when no second
    // piece is left: "CORE 1.2.0&&" loses its trailing empty pieces and gives "0", while "CORE
    // 1.2.0&&BASE 1.1.0" has an empty second piece and gives "". In "CORE 1.2.0& BASE 1.1.0" the
    // space after the ampersand makes the required name empty and BASE its version, and the third
    // word is dropped.
    const Case cases[] = {
        {"CORE 1.2.0", {"CORE", "1.2.0", "", "0"}},
        {"1.2.0", {"", "1.2.0", "", "0"}},
        {"CORE 1.2.0&BASE 1.1.0", {"CORE", "1.2.0", "BASE", "1.1.0"}},
        {"CORE 1.2.0&1.1.0", {"CORE", "1.2.0", "", "1.1.0"}},
        {"CORE 1.2.0&BASE", {"CORE", "1.2.0", "", "BASE"}},
        {"CORE 1.2.0&", {"CORE", "1.2.0", "", "0"}},
        {"CORE 1.2.0&&", {"CORE", "1.2.0", "", "0"}},
        {"CORE 1.2.0&&BASE 1.1.0", {"CORE", "1.2.0", "", ""}},
        {"&CORE 1.2.0", {"", "", "CORE", "1.2.0"}},
        {"CORE 1.2 X&BASE 1.0 Y&Z 9", {"CORE", "1.2", "BASE", "1.0"}},
        {"CORE  1.2", {"CORE", "", "", "0"}},
        {" 1.2", {"", "1.2", "", "0"}},
        {"CORE 1.2.0 ", {"CORE", "1.2.0", "", "0"}},
        {"CORE 1.2.0& BASE 1.1.0", {"CORE", "1.2.0", "", "BASE"}},
        {"CORE-A V1=2", {"CORE-A", "V1=2", "", "0"}},
        {"", {"", "", "", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text [" << c.text << "]");
        // A new record for each row, so that no field can pass on what an earlier row left in it.
        SystemRecord record;
        ASSERT_EQ(ParseSystemText(record, c.text), ParseStatus::kRead);
        EXPECT_EQ(record.name, c.expected.name);
        EXPECT_EQ(record.version, c.expected.version);
        EXPECT_EQ(record.requiredName, c.expected.requiredName);
        EXPECT_EQ(record.requiredVersion, c.expected.requiredVersion);
    }
}

TEST(ParseSystemTextTest, MalformedTextsSayHow) {
    // The main part is judged first: " & " has only spaces on both sides and is reported for the
    // main part. The empty text is not among these, for the table above reads it as a record.
    const std::pair<std::string_view, ParseStatus> cases[] = {
        {"&", ParseStatus::kOnlyAmpersands},           {"&&", ParseStatus::kOnlyAmpersands},
        {" ", ParseStatus::kMainOnlySpaces},           {"  ", ParseStatus::kMainOnlySpaces},
        {"CORE 1.2.0& ", ParseStatus::kRequirementOnlySpaces}, {" & ", ParseStatus::kMainOnlySpaces},
        {"  &1.0", ParseStatus::kMainOnlySpaces},
    };
    for (const auto& [text, status] : cases) {
        SCOPED_TRACE(testing::Message() << "text [" << text << "]");
        SystemRecord record;
        EXPECT_EQ(ParseSystemText(record, text), status);
    }
}

}  // namespace
}  // namespace brimsel
