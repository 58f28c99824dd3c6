// The plain-shape readers give, on generated texts, exactly what the rules give when SplitText cuts the text.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "addin/parse_addin_text.h"
#include "option/parse_option_text.h"
#include "support/generated_texts.h"
#include "system/parse_system_text.h"
#include "text/byte_scan.h"
#include "text/byte_set.h"
#include "text/split_text.h"

namespace brimsel {
namespace {

constexpr std::string_view kAlphabet = "a1&=- ";
constexpr ByteSet kAnyBytes("&=- ");

// A field read by both parsers: the same place in the text, or the same literal ("0", "ON").
bool SameField(std::string_view a, std::string_view b) { return a.data() == b.data() ? a.size() == b.size() : a == b; }

void ExpectSameParse(std::string_view text) {
    {
        OptionRecord got;
        OptionRecord expected;
        const OptionMarks marksOption = MarkText<kAnyBytes, '&', ' ', '=', '-'>(text).marks;
        const ParseStatus a = ReadOption(got, text, &marksOption);
        const ParseStatus b = ParseOptionText(expected, text);
        const bool same = a == b && (a != ParseStatus::kRead || (SameField(got.name, expected.name) &&
                                                SameField(got.version, expected.version) &&
                                                SameField(got.state, expected.state) && got.isOn == expected.isOn &&
                                                SameField(got.requiredName, expected.requiredName) &&
                                                SameField(got.requiredVersion, expected.requiredVersion)));
        if (!same) ADD_FAILURE() << "OPTION [" << text << "]: " << MalformedReason(a) << ", by the rules " << MalformedReason(b);
    }
    {
        AddinRecord got;
        AddinRecord expected;
        const AddinMarks marksAddin = MarkText<kAnyBytes, '&', ' ', '-'>(text).marks;
        const ParseStatus a = ReadAddin(got, text, &marksAddin);
        const ParseStatus b = ParseAddinText(expected, text);
        const bool same = a == b && (a != ParseStatus::kRead || (SameField(got.name, expected.name) &&
                                                 SameField(got.version, expected.version) &&
                                                 SameField(got.requiredName, expected.requiredName) &&
                                                 SameField(got.requiredVersion, expected.requiredVersion)));
        if (!same) ADD_FAILURE() << "ADD-IN [" << text << "]: " << MalformedReason(a) << ", by the rules " << MalformedReason(b);
    }
    {
        SystemRecord got;
        SystemRecord expected;
        const SystemMarks marksSystem = MarkText<kAnyBytes, '&', ' '>(text).marks;
        const ParseStatus a = ReadSystem(got, text, &marksSystem);
        const ParseStatus b = ParseSystemText(expected, text);
        const bool same = a == b && (a != ParseStatus::kRead || (SameField(got.name, expected.name) &&
                                                 SameField(got.version, expected.version) &&
                                                 SameField(got.requiredName, expected.requiredName) &&
                                                 SameField(got.requiredVersion, expected.requiredVersion)));
        if (!same) ADD_FAILURE() << "SYSTEM [" << text << "]: " << MalformedReason(a) << ", by the rules " << MalformedReason(b);
    }
}

TEST(PlainReaderTest, EveryShortTextReadsAsTheRulesReadIt) {
    constexpr std::size_t kLongest = 7;
    for (std::size_t length = 0; length <= kLongest; ++length) {
        SCOPED_TRACE(testing::Message() << "every text of length " << length);
        for (const std::string& text : AllTexts(kAlphabet, length)) ExpectSameParse(text);
    }
}

TEST(PlainReaderTest, TextsUpToTheMarkedLengthReadAsTheRulesReadThem) {
    // Mostly letters, so that the delimiters fall anywhere in the text and the shapes stay well formed.
    std::mt19937 random(7u);
    std::uniform_int_distribution<std::size_t> pick(0, 3 * kAlphabet.size());
    for (const std::size_t length : {std::size_t{20}, kMarkedTextMax - 2, kMarkedTextMax - 1, kMarkedTextMax}) {
        SCOPED_TRACE(testing::Message() << "random texts of length " << length);
        for (int n = 0; n < 3000; ++n) {
            std::string text(length, 'a');
            for (char& c : text)
                if (const std::size_t k = pick(random); k < kAlphabet.size()) c = kAlphabet[k];
            ExpectSameParse(text);
        }
    }
}

}  // namespace
}  // namespace brimsel
