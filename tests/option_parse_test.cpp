// ParseOptionText, as a table of texts and the records, statuses or failures they give.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

#include "brimsel.h"
#include "option/parse_option_text.h"

namespace brimsel {
namespace {

// Reads option texts with ParseOptionText and compares the record, the state word or the returned
// status with tables written by hand. The first two tests take texts that are read and look at the
// fields; the last two take malformed texts and look at the status alone. Each row gets a record
// of its own, so no row depends on the one before it.
TEST(ParseOptionTextTest, FillsTheRecord) {
    struct Case {
        std::string_view text;
        std::string_view name, version;
        int isOn;
        std::string_view requiredName, requiredVersion;
    };
    // The text is cut at '&', the part before it at '=', and what precedes that at '-'.
    // "OPTA-1.20=ON&CORE 2.00" thus gives OPTA, 1.20, ON and the requirement CORE 2.00. Only the
    // exact word ON, or no word, turns the option on. A requirement without a space is taken as a
    // version, so "&CORE" fills requiredVersion.
    const Case cases[] = {
        {"OPTA-1.20=ON&CORE 2.00", "OPTA", "1.20", 1, "CORE", "2.00"},
        {"OPTA-1.20=OFF&CORE 2.00", "OPTA", "1.20", 0, "CORE", "2.00"},
        {"OPTA-1.20", "OPTA", "1.20", 1, "", "0"},
        {"OPTA", "OPTA", "0", 1, "", "0"},
        {"OPTA-", "OPTA", "0", 1, "", "0"},
        {"OPTA--", "OPTA", "0", 1, "", "0"},
        {"OPTA-=", "OPTA", "0", 1, "", "0"},
        {"OPTA=OFF", "OPTA", "0", 0, "", "0"},
        {"OPTA-1.20-3", "OPTA", "1.20", 1, "", "0"},
        {"OPTA-1.20=", "OPTA", "1.20", 1, "", "0"},
        {"OPTA-1.20=on", "OPTA", "1.20", 0, "", "0"},
        {"OPTA-1.20= ON", "OPTA", "1.20", 0, "", "0"},
        {"OPTA-1.20=ONE", "OPTA", "1.20", 0, "", "0"},
        {"OPTA-1.20==ON", "OPTA", "1.20", 0, "", "0"},
        {"OPTA-1.20=ON=OFF", "OPTA", "1.20", 1, "", "0"},
        {"OPT A-1.20", "OPT A", "1.20", 1, "", "0"},
        {"OPTA-1.20 =ON", "OPTA", "1.20 ", 1, "", "0"},
        {"OPTA-1.20&2.00", "OPTA", "1.20", 1, "", "2.00"},
        {"OPTA-1.20& 2.00", "OPTA", "1.20", 1, "", "2.00"},
        {"OPTA-1.20&CORE", "OPTA", "1.20", 1, "", "CORE"},
        {"OPTA-1.20&CORE  2.00", "OPTA", "1.20", 1, "CORE", ""},
        {"OPTA-1.20&", "OPTA", "1.20", 1, "", "0"},
        {"OPTA-1.20&&CORE 2.00", "OPTA", "1.20", 1, "", ""},
        {"OPTA-1.20&CORE 2.00 X&Y 9", "OPTA", "1.20", 1, "CORE", "2.00"},
        {"&CORE 2.00", "", "0", 1, "CORE", "2.00"},
        {"=OFF&CORE 2.00", "", "0", 0, "CORE", "2.00"},
        {"==ON", "", "0", 0, "", "0"},
        {"", "", "0", 1, "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text [" << c.text << "]");
        // Starts fresh for each row, so an empty requiredName here may be either assigned or left
        // alone; the tables in parse_test.cpp tell the two apart.
        OptionRecord record;
        ASSERT_EQ(ParseOptionText(record, c.text), ParseStatus::kRead);
        EXPECT_EQ(record.name, c.name);
        EXPECT_EQ(record.version, c.version);
        EXPECT_EQ(record.isOn, c.isOn);
        EXPECT_EQ(record.requiredName, c.requiredName);
        EXPECT_EQ(record.requiredVersion, c.requiredVersion);
    }
}

TEST(ParseOptionTextTest, StateHoldsTheWordAsWritten) {
    struct Case {
        std::string_view text, state;
    };
    // A missing word reads as ON, but "OPTA==ON" has an empty piece between its equals signs, and
    // that piece is the state.
    const Case cases[] = {{"OPTA-1.20", "ON"}, {"OPTA=OFF", "OFF"}, {"OPTA==ON", ""}, {"OPTA=on", "on"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text [" << c.text << "]");
        OptionRecord record;
        ASSERT_EQ(ParseOptionText(record, c.text), ParseStatus::kRead);
        EXPECT_EQ(record.state, c.state);
    }
}

TEST(ParseOptionTextTest, MalformedHeadsGiveInvalid) {
    // Each head has an empty piece with text after it: "OPTA--1.20" cuts into "OPTA", "" and
    // "1.20". In "OPTA--" the empty pieces stand last and are dropped, so that text is read.
    for (const std::string_view text : {"-1.20", "OPTA--1.20", "-1.20=ON&CORE 2.00", "--1"}) {
        SCOPED_TRACE(testing::Message() << "text [" << text << "]");
        OptionRecord record;
        EXPECT_EQ(ParseOptionText(record, text), ParseStatus::kEmptyPiece);
    }
}

TEST(ParseOptionTextTest, MalformedShapesSayHow) {
    // The requirement is read first, so its spaces answer before a malformed head does.
    const std::pair<std::string_view, ParseStatus> cases[] = {
        {"&", ParseStatus::kOnlyAmpersands},          {"&&", ParseStatus::kOnlyAmpersands},
        {"=", ParseStatus::kMainOnlyEquals},          {"=&CORE 2.00", ParseStatus::kMainOnlyEquals},
        {"-", ParseStatus::kHeadOnlyDashes},          {"--=ON", ParseStatus::kHeadOnlyDashes},
        {"OPTA-1.20& ", ParseStatus::kRequirementOnlySpaces}, {"-1.20& ", ParseStatus::kRequirementOnlySpaces},
    };
    // These parts consist of delimiters alone, so no piece is left of them, and each status names
    // the part that came out empty-handed.
    for (const auto& [text, status] : cases) {
        SCOPED_TRACE(testing::Message() << "text [" << text << "]");
        OptionRecord record;
        EXPECT_EQ(ParseOptionText(record, text), status);
    }
}

}  // namespace
}  // namespace brimsel
