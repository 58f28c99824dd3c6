// The plain-shape readers give, on generated texts, exactly what the rules give when SplitText cuts the text.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "addin/addin.h"
#include "option/option.h"
#include "support/generated_texts.h"
#include "system/system.h"
#include "text/byte_scan.h"
#include "text/byte_set.h"
#include "text/mask.h"
#include "text/plain_cut.h"
#include "text/split_text.h"

namespace brimsel {
namespace {

// Two ordinary bytes and the four delimiters the parsers cut at; each of these delimiters is also
// in kAnyBytes, the set given to MarkText.
constexpr std::string_view kAlphabet = "a1&=- ";
constexpr ByteSet kAnyBytes("&=- ");

// A field read by both parsers: the same place in the text, or the same literal ("0", "ON").
bool SameField(std::string_view a, std::string_view b) { return a.data() == b.data() ? a.size() == b.size() : a == b; }

// Parses the text twice for each kind, with marks and by the overload without them, whose result
// is the expected one. Fields count only when both calls return kRead, so what a failed parse
// leaves in its record is ignored. ADD_FAILURE does not end the function, so the other kinds still
// run after a mismatch.
void ExpectSameParse(std::string_view text) {
    {
        OptionRecord got;
        OptionRecord expected;
        // The characters after the set are the delimiters to mark: four for an option, three for
        // an add-in, which has no '=', and two for a system text.
        const OptionMarks marksOption = MarkText<kAnyBytes, '&', ' ', '=', '-'>(text).marks;
        const ParseStatus a = ParseOptionText(got, text, marksOption);
        const ParseStatus b = ParseOptionText(expected, text);
        const bool same = a == b && (a != ParseStatus::kRead || (SameField(got.name, expected.name) &&
                                                SameField(got.version, expected.version) &&
                                                SameField(got.state, expected.state) && got.isOn == expected.isOn &&
                                                SameField(got.requiredName, expected.requiredName) &&
                                                SameField(got.requiredVersion, expected.requiredVersion)));
        if (!same) ADD_FAILURE() << "OPTION [" << text << "]: " << static_cast<int>(a) << ", by the rules " << static_cast<int>(b);
    }
    {
        AddinRecord got;
        AddinRecord expected;
        const AddinMarks marksAddin = MarkText<kAnyBytes, '&', ' ', '-'>(text).marks;
        const ParseStatus a = ParseAddinText(got, text, marksAddin);
        const ParseStatus b = ParseAddinText(expected, text);
        const bool same = a == b && (a != ParseStatus::kRead || (SameField(got.name, expected.name) &&
                                                 SameField(got.version, expected.version) &&
                                                 SameField(got.requiredName, expected.requiredName) &&
                                                 SameField(got.requiredVersion, expected.requiredVersion)));
        if (!same) ADD_FAILURE() << "ADD-IN [" << text << "]: " << static_cast<int>(a) << ", by the rules " << static_cast<int>(b);
    }
    {
        SystemRecord got;
        SystemRecord expected;
        const SystemMarks marksSystem = MarkText<kAnyBytes, '&', ' '>(text).marks;
        const ParseStatus a = ParseSystemText(got, text, marksSystem);
        const ParseStatus b = ParseSystemText(expected, text);
        const bool same = a == b && (a != ParseStatus::kRead || (SameField(got.name, expected.name) &&
                                                 SameField(got.version, expected.version) &&
                                                 SameField(got.requiredName, expected.requiredName) &&
                                                 SameField(got.requiredVersion, expected.requiredVersion)));
        if (!same) ADD_FAILURE() << "SYSTEM [" << text << "]: " << static_cast<int>(a) << ", by the rules " << static_cast<int>(b);
    }
}

TEST(PlainReaderTest, EveryShortTextReadsAsTheRulesReadIt) {
    // Six bytes give 6^7 = 279936 texts at length 7 alone, and each further length multiplies that
    // by six, so raising this limit soon makes the test slow.
    constexpr std::size_t kLongest = 7;
    for (std::size_t length = 0; length <= kLongest; ++length) {
        SCOPED_TRACE(testing::Message() << "every text of length " << length);
        for (const std::string& text : AllTexts(kAlphabet, length)) ExpectSameParse(text);
    }
}

TEST(PlainReaderTest, TextsUpToTheMarkedLengthReadAsTheRulesReadThem) {
    // Mostly letters, so that the delimiters fall anywhere in the text and the shapes stay well formed.
    std::mt19937 random(7u);
    // Both bounds are included, so k is one of 19 values. The 13 values from 6 up leave the byte
    // as 'a', and 4 of the 19 give a delimiter, about four in a text of 20 bytes.
    std::uniform_int_distribution<std::size_t> pick(0, 3 * kAlphabet.size());
    // The last three lengths lie at the edge of the window; longer texts are not tried here.
    for (const std::size_t length : {std::size_t{20}, kWindowBytes - 2, kWindowBytes - 1, kWindowBytes}) {
        SCOPED_TRACE(testing::Message() << "random texts of length " << length);
        for (int n = 0; n < 3000; ++n) {
            std::string text(length, 'a');
            for (char& c : text)
                if (const std::size_t k = pick(random); k < kAlphabet.size()) c = kAlphabet[k];
            ExpectSameParse(text);
        }
    }
}

// The plain shape: no delimiter, or one with bytes on both sides; a cut handed on is then never 0.
TEST(PlainCutTest, AcceptsNoDelimiterOrOneInsideTheSpan) {
    // The greatest size_t value, which no case uses as a real begin, so it can choose the function
    // under test.
    constexpr std::size_t kNone = ~std::size_t{0};
    struct Case {
        // Bit i stands for a delimiter at byte i: 0b100 with end 5 gives cut 2.
        Mask marks;
        std::size_t begin;  // kNone for PlainCut, the head [0, end)
        std::size_t end;
        bool plain;
        // Equals end when the span holds no delimiter; compared only when plain is true.
        std::size_t cut;
    };
    // With end 5, bit 0 and bit 4 fail because no byte lies on one side of them, 0b1010 fails for
    // having two delimiters, and bit 5 is past the end and ignored. With the span [2, 6), bits 0
    // and 1 are ignored in the same way, while bit 2 is now the first byte and fails.
    const Case cases[] = {
        {0b0, kNone, 5, true, 5},         {0b100, kNone, 5, true, 2},     {0b1, kNone, 5, false, 0},
        {0b10000, kNone, 5, false, 0},    {0b1010, kNone, 5, false, 0},   {0b100000, kNone, 5, true, 5},
        {0b0, 2, 6, true, 6},             {0b10000, 2, 6, true, 4},       {0b100, 2, 6, false, 0},
        {0b100000, 2, 6, false, 0},       {0b110000, 2, 6, false, 0},     {0b11, 2, 6, true, 6},
        {Mask{1} << (kWindowBytes - 2), kNone, kWindowBytes, true, kWindowBytes - 2},
    };
    for (const Case& c : cases) {
        // The cast prints kNone as -1 instead of a huge number.
        SCOPED_TRACE(testing::Message() << "marks " << c.marks << " begin " << static_cast<long long>(c.begin) << " end "
                                        << c.end);
        std::size_t cut = 0;
        const bool plain = c.begin == kNone ? PlainCut(c.marks, c.end, cut) : PlainCutToEnd(c.marks, c.begin, c.end, cut);
        EXPECT_EQ(plain, c.plain);
        if (c.plain) {
            EXPECT_EQ(cut, c.cut);
        }
    }
}

}  // namespace
}  // namespace brimsel
