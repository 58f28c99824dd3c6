// SplitText and DigitValue, as tables of input and expected output.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/digit_value.h"
#include "text/split_text.h"

namespace brimsel {
namespace {

std::vector<std::string> Collect(std::string_view text, std::string_view delimiters) {
    std::vector<std::string> out;
    for (const std::string_view piece : SplitText(text, delimiters)) out.emplace_back(piece);
    return out;
}

TEST(SplitTextTest, CutsAndDropsTrailingEmptyPieces) {
    struct Case {
        std::string_view text;
        std::string_view delimiters;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a&b&c", "&", {"a", "b", "c"}},
        {"a&&b", "&", {"a", "", "b"}},
        {"&a", "&", {"", "a"}},
        {"&&a", "&", {"", "", "a"}},
        {"a&", "&", {"a"}},
        {"a&&", "&", {"a"}},
        {"a&&b&&", "&", {"a", "", "b"}},
        {"&", "&", {}},
        {"&&&", "&", {}},
        {"", "&", {""}},
        {"", "", {""}},
        {"abc", "&", {"abc"}},
        {"a&b", "", {"a&b"}},
        {"a b&c", "&", {"a b", "c"}},
        {"a b&c", " &", {"a", "b", "c"}},
        {"a &b", " &", {"a", "", "b"}},
        {"a &b", "&&  ", {"a", "", "b"}},
        {" & ", " &", {}},
        {"x", "x", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text [" << c.text << "] delimiters [" << c.delimiters << "]");
        EXPECT_EQ(Collect(c.text, c.delimiters), c.expected);
    }
}

TEST(SplitTextTest, PiecesAreViewsIntoTheText) {
    const std::string text = "name-1.0";
    const auto pieces = SplitText(text, "-").Leading<2>();
    ASSERT_EQ(pieces.count, 2u);
    EXPECT_EQ(pieces.at(0).data(), text.data());
    EXPECT_EQ(pieces.at(1).data(), text.data() + 5);
}

TEST(SplitTextTest, LeadingPiecesRaiseOutOfRangePastTheEnd) {
    struct Case {
        std::string_view text;
        std::size_t count;
    };
    const Case cases[] = {{"&", 0}, {"a", 1}, {"a&", 1}, {"a&b", 2}, {"a&b&c&d", 2}, {"", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text [" << c.text << "]");
        const auto pieces = SplitText(c.text, "&").Leading<2>();
        EXPECT_EQ(pieces.count, c.count);
        for (std::size_t i = 0; i < 2; ++i) {
            if (i < c.count)
                EXPECT_NO_THROW(pieces.at(i));
            else
                EXPECT_THROW(pieces.at(i), std::out_of_range);
        }
    }
}

TEST(DigitValueTest, ReadsAllDigitsAsOneSaturatedNumber) {
    struct Case {
        std::string_view text;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"1.10", 110},
        {"1.1.0", 110},
        {"V02-03", 203},
        {"007", 7},
        {"-5", 5},
        {"abc", 0},
        {"", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"99999999999", 2147483647},
        {"0000000000000000000000000000012", 12},
        {"214748364.7", 2147483647},
        {"\xb2\xb3\xd9\xa3 9", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text [" << c.text << "]");
        EXPECT_EQ(DigitValue(c.text), c.expected);
    }
}

TEST(DigitValueTest, SaturatesOnAMillionDigits) {
    const std::string digits(1'000'000, '9');
    EXPECT_EQ(DigitValue(digits), 2147483647);
    EXPECT_EQ(DigitValue(std::string(1'000'000, '0') + "42"), 42);
}

}  // namespace
}  // namespace brimsel
