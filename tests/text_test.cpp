// SplitText and DigitValue, as tables of input and expected output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/byte_set.h"
#include "text/digit_value.h"
#include "text/same_text.h"
#include "text/split_text.h"

namespace brimsel {
namespace {

// Copies the pieces into strings, so that the result can be compared with a plain list and does
// not depend on the text staying alive.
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
    // The delimiters are a set of bytes: " &" cuts at either one, so "a &b" has an empty piece
    // between the two, and repeating a delimiter in the set changes nothing. Empty pieces are
    // dropped only at the end, and only where a cut was made: "&" gives no piece at all, but ""
    // gives one empty piece.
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
    // A named string, because the pieces point into it and it has to outlive them.
    const auto pieces = SplitText(text, "-").Leading<2>();
    ASSERT_EQ(pieces.count, 2u);
    EXPECT_EQ(pieces.piece[0].data(), text.data());
    // The second piece starts at offset 5, after the four letters of "name" and the hyphen.
    EXPECT_EQ(pieces.piece[1].data(), text.data() + 5);
}

TEST(SplitTextTest, LeadingPiecesCountOnlyThePiecesThereAre) {
    struct Case {
        std::string_view text;
        std::size_t count;
        std::string_view first, second;
    };
    // The count stops at the two pieces asked for, so "a&b&c&d" gives 2. In "&&b" both leading
    // pieces are empty yet count, since "b" follows them; in "a&" the empty piece is trailing and
    // does not.
    const Case cases[] = {{"&", 0, "", ""},      {"a", 1, "a", ""},       {"a&", 1, "a", ""},
                          {"a&b", 2, "a", "b"}, {"a&b&c&d", 2, "a", "b"}, {"", 1, "", ""}, {"&&b", 2, "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text [" << c.text << "]");
        const auto pieces = SplitText(c.text, "&").Leading<2>();
        ASSERT_EQ(pieces.count, c.count);
        // Pieces beyond the count are not compared; the empty texts in those columns only fill the
        // row.
        if (c.count >= 1) {
            EXPECT_EQ(pieces.piece[0], c.first);
        }
        if (c.count >= 2) {
            EXPECT_EQ(pieces.piece[1], c.second);
        }
    }
}

// The splitting rule written out plainly, for texts too many to list by hand.
std::vector<std::string> ReferenceSplit(std::string_view text, char delimiter) {
    std::vector<std::string> pieces;
    std::string piece;
    for (const char c : text) {
        if (c == delimiter) {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    // The last piece has no delimiter after it, so it is added here, even when empty.
    pieces.push_back(piece);
    // Without a delimiter nothing is trimmed, which keeps the single empty piece of an empty text.
    if (text.find(delimiter) == std::string_view::npos) return pieces;
    while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    return pieces;
}

TEST(SplitTextTest, AgreesWithThePlainRuleOnLongTexts) {
    // Every text of up to 16 bytes over "a&" in a fixed pseudo-random walk, stretched to 48 bytes.
    std::uint32_t state = 12345;
    // The unsigned state wraps at 32 bits, so each run walks through the same texts and a failure
    // can be repeated.
    for (int n = 0; n < 3000; ++n) {
        state = state * 1103515245u + 12345u;
        // Sizes run from 0 to 48. The state is shifted first because the lowest bits of such a
        // generator repeat after a few steps.
        const std::size_t size = (state >> 8) % 49;
        std::string text;
        for (std::size_t i = 0; i < size; ++i) {
            state = state * 1103515245u + 12345u;
            text += ((state >> 16) % 4 == 0) ? '&' : 'a';
        }
        SCOPED_TRACE(testing::Message() << "text [" << text << "]");
        EXPECT_EQ(Collect(text, "&"), ReferenceSplit(text, '&'));
        const auto leading = SplitText(text, "&").Leading<2>();
        const auto expected = ReferenceSplit(text, '&');
        // Leading<2> stops at two pieces, so a longer reference list is cut to 2 for the
        // comparison.
        ASSERT_EQ(leading.count, std::min<std::size_t>(expected.size(), 2));
        for (std::size_t i = 0; i < leading.count; ++i) EXPECT_EQ(leading.piece[i], expected[i]);
    }
}

TEST(DigitValueTest, ReadsAllDigitsAsOneSaturatedNumber) {
    struct Case {
        std::string_view text;
        std::int32_t expected;
    };
    // Bytes that are not digits are skipped and the rest read as one number, so "1.10" and "1.1.0"
    // are both 110 and the minus of "-5" is lost. The rows around 2147483647 try the cap from both
    // sides; 4294967296 would come out as 0 if the sum wrapped at 32 bits. Leading zeros use up
    // none of the range.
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
        {"2147483646", 2147483646},
        {"2147483639", 2147483639},
        {"214748365", 214748365},
        {"2147483650", 2147483647},
        {"4294967296", 2147483647},
        {"42949672950", 2147483647},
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

// ShortDigitValue drops the cap's tests for texts of nine bytes or fewer: it answers as DigitValue on both
// sides of that length.
TEST(DigitValueTest, ShortDigitValueAnswersAsDigitValue) {
    struct Case {
        std::string_view text;
        std::int32_t expected;
    };
    // Nine digits reach at most 999999999, which fits without a cap. "1.2.3.4.5" is exactly nine
    // bytes and "99999999.9" is ten, so the rows lie on both sides of the limit. The literal with
    // \xff is split because the 9 would otherwise be taken into the hex escape.
    const Case cases[] = {
        {"", 0},
        {"abc", 0},
        {"1.00.02", 10002},
        {"V02-03", 203},
        {"/:", 0},  // the bytes either side of the digits
        {"\xff" "9\x80", 9},  // bytes above 0x7f, which a signed char holds below "0"
        {"999999999", 999999999},
        {"1.2.3.4.5", 12345},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"9999999999", 2147483647},
        {"99999999.9", 999999999},
        {"0000000000012", 12},
        {"1.2.3.4.5.6", 123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text [" << c.text << "]");
        EXPECT_EQ(ShortDigitValue(c.text), c.expected);
        EXPECT_EQ(ShortDigitValue(c.text), DigitValue(c.text));
    }
}

TEST(DigitValueTest, SaturatesOnAMillionDigits) {
    // Once the cap is reached, the remaining digits must not move the value; the zeros below show
    // that length alone does not cap it.
    const std::string digits(1'000'000, '9');
    EXPECT_EQ(DigitValue(digits), 2147483647);
    EXPECT_EQ(DigitValue(std::string(1'000'000, '0') + "42"), 42);
}

TEST(SameTextTest, AgreesWithEqualityAtEveryLengthAndPlaceOfADifference) {
    for (std::size_t size = 0; size <= 80; ++size) {
        std::string a;
        for (std::size_t i = 0; i < size; ++i) a += static_cast<char>('A' + i % 26);
        // Copies of exactly their own size, so that a read past either text is caught under ASan.
        const std::vector<char> left(a.begin(), a.end());
        // The last turn, at == size, changes nothing and so tests two equal texts in separate
        // blocks.
        for (std::size_t at = 0; at <= size; ++at) {
            std::string b = a;
            // The letters are all ASCII, so flipping the top bit changes the byte for certain.
            if (at < size) b[at] = static_cast<char>(b[at] ^ 0x80);
            const std::vector<char> right(b.begin(), b.end());
            SCOPED_TRACE("size " + std::to_string(size) + ", differs at " + std::to_string(at));
            EXPECT_EQ(SameText({left.data(), left.size()}, {right.data(), right.size()}), a == b);
        }
        // One byte longer and one shorter, with the shared part equal, so that only the length can
        // tell them apart. Size 0 has no shorter text and is compared with another empty one.
        for (const std::size_t other : {size + 1, size == 0 ? std::size_t{0} : size - 1}) {
            const std::string c = (a + "A").substr(0, other);
            EXPECT_EQ(SameText(a, c), a == c) << "sizes " << size << " and " << other;
        }
    }
}

}  // namespace
}  // namespace brimsel
