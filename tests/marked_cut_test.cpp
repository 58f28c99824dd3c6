// MarkBytes and MarkedCut against a byte-by-byte reference and SplitText, over generated texts.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/generated_texts.h"
#include "text/byte_marks.h"
#include "text/marked_cut.h"
#include "text/split_text.h"

namespace brimsel {
namespace {

// Holds the byte marks, and the cut made from them, against slower readings of the same texts.
// ExpectMarks compares two ways of marking a text with ReferenceMarks, one 64-bit word for each
// marked byte. ExpectCuts marks a text once, builds one cut from those marks and passes pieces of
// the text to ExpectCut, which compares the result with SplitText's first two pieces. The last
// test hands marks straight to LeadingTwo, with no marking step before it.
constexpr std::string_view kAlphabet = "a&=- ,";

// Random texts of lengths 0 to 64 over all bytes but zero, each once over the alphabet too.
std::vector<std::string> RandomTexts(std::size_t count) {
    // The seed is fixed, so with the same standard library a failing text comes back on the next
    // run.
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<std::size_t> length(0, kMarkedTextMax);
    std::uniform_int_distribution<int> anyByte(1, 255);
    std::uniform_int_distribution<std::size_t> letter(0, kAlphabet.size() - 1);
    std::vector<std::string> texts;
    for (std::size_t n = 0; n < count; ++n) {
        std::string text(length(random), ' ');
        // Texts alternate: even n draws from 255 byte values, where the five marked bytes are
        // about 2% of the draws, and odd n draws from the alphabet, where they are five in six.
        for (char& c : text) c = n % 2 == 0 ? static_cast<char>(anyByte(random)) : kAlphabet[letter(random)];
        texts.push_back(std::move(text));
    }
    return texts;
}

void ExpectMarks(std::string_view text) {
    const auto marks = MarkBytes<'&', '=', '-', ' ', ','>(text);
    const auto byWords = MarkBytesByWords<'&', '=', '-', ' ', ','>(text);
    // Must keep the order of the template arguments above, since marks[k] is compared with the
    // reference for kBytes[k].
    constexpr std::array<char, 5> kBytes{'&', '=', '-', ' ', ','};
    for (std::size_t k = 0; k < kBytes.size(); ++k) {
        const std::uint64_t expected = ReferenceMarks(text, kBytes[k]);
        if (marks[k] != expected || byWords[k] != expected) {
            ADD_FAILURE() << "text [" << text << "] byte [" << kBytes[k] << "]: " << marks[k] << " and "
                          << byWords[k] << ", not " << expected;
            return;
        }
    }
}

// The cut of a piece, compared with SplitText's by count and by each piece's place in the text.
void ExpectCut(const MarkedCut<'&', '=', '-', ' ', ','>& cut, std::string_view piece, char delimiter,
               std::string_view whole) {
    const LeadingPieces<2> got = cut(piece, delimiter);
    const LeadingPieces<2> expected = SplitText(piece, std::string_view(&delimiter, 1)).Leading<2>();
    // Pieces are compared by address and length, not by content: in "a&a" cut at '&' both pieces
    // read "a", and only the address tells offset 0 from offset 2.
    bool same = got.count == expected.count;
    for (std::size_t i = 0; same && i < expected.count; ++i)
        same = got.piece[i].data() == expected.piece[i].data() && got.piece[i].size() == expected.piece[i].size();
    if (!same)
        ADD_FAILURE() << "text [" << whole << "] piece at " << piece.data() - whole.data() << " of "
                      << piece.size() << " bytes, delimiter [" << delimiter << "]: count " << got.count
                      << ", SplitText " << expected.count;
}

void ExpectCuts(std::string_view text, bool everyPiece) {
    // The marks cover the whole text and the pieces below are views into it, so a piece's address
    // is what places it among the marks; a copy of the piece would lose that place.
    const MarkedCut<'&', '=', '-', ' ', ','> cut(text, MarkBytes<'&', '=', '-', ' ', ','>(text));
    for (const char delimiter : std::string_view("&=- ,")) {
        if (!everyPiece) {
            ExpectCut(cut, text, delimiter, text);
            continue;
        }
        // Empty pieces count too, even the one at the end of the text: 6 bytes give 28 pieces and
        // 64 bytes give 2,145, each cut at five delimiters.
        for (std::size_t begin = 0; begin <= text.size(); ++begin)
            for (std::size_t end = begin; end <= text.size(); ++end)
                ExpectCut(cut, text.substr(begin, end - begin), delimiter, text);
    }
}

TEST(MarkBytesTest, MatchesAByteByByteScan) {
    for (std::size_t length = 0; length <= 8; ++length) {
        SCOPED_TRACE(testing::Message() << "every text of length " << length);
        for (const std::string& text : AllTexts(kAlphabet, length)) ExpectMarks(text);
    }
    SCOPED_TRACE("random texts up to 64 bytes, every start within a word");
    for (const std::string& text : RandomTexts(4000)) {
        // The same bytes at every offset from an eight-byte boundary.
        for (std::size_t shift = 0; shift < 8; ++shift) {
            const std::string padded = std::string(shift, 'x') + text;
            ExpectMarks(std::string_view(padded).substr(shift));
        }
    }
}

TEST(MarkedCutTest, GivesTheFirstTwoPiecesOfSplitText) {
    for (std::size_t length = 0; length <= 8; ++length) {
        SCOPED_TRACE(testing::Message() << "every text of length " << length << ", whole");
        for (const std::string& text : AllTexts(kAlphabet, length)) ExpectCuts(text, false);
    }
    for (std::size_t length = 0; length <= 6; ++length) {
        SCOPED_TRACE(testing::Message() << "every text of length " << length << ", every piece of it");
        for (const std::string& text : AllTexts(kAlphabet, length)) ExpectCuts(text, true);
    }
    SCOPED_TRACE("random texts up to 64 bytes, every piece of them");
    for (const std::string& text : RandomTexts(300)) ExpectCuts(text, true);
}

TEST(MarkedCutTest, LeadingTwoReadsTheMarksAsDelimiters) {
    struct Case {
        std::string_view text;
        std::uint64_t marks;
        std::size_t count;
        std::string_view first, second;
    };
    // Marks that are not the text's own bytes: the cut follows the marks alone.
    const Case cases[] = {
        {"", 0, 1, "", ""},
        {"abc", 0, 1, "abc", ""},
        {"abc", 0b111, 0, "", ""},
        {"abc", 0b010, 2, "a", "c"},
        {"abc", 0b110, 1, "a", ""},
        {"abc", 0b001, 2, "", "bc"},
        {"abcd", 0b0011, 2, "", ""},
        {"abcd", 0b0101, 2, "", "b"},
    };
    // Bit i marks byte i. Marks 0b110 on "abc" leave "a" and two empty pieces at the end, which
    // are dropped, so the count is 1; 0b0011 on "abcd" leaves two empty pieces before "cd", which
    // stay, so the count is 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text [" << c.text << "] marks " << c.marks);
        const LeadingPieces<2> pieces = LeadingTwo(c.text, c.marks);
        ASSERT_EQ(pieces.count, c.count);
        if (c.count >= 1) {
            EXPECT_EQ(pieces.piece[0], c.first);
        }
        if (c.count >= 2) {
            EXPECT_EQ(pieces.piece[1], c.second);
        }
    }
    SCOPED_TRACE("a 64-byte text whose last byte is the only mark");
    const std::string text(64, 'a');
    // The shifted one must be 64 bits wide, since shifting a 32-bit int by 63 is undefined.
    const LeadingPieces<2> pieces = LeadingTwo(text, std::uint64_t{1} << 63);
    ASSERT_EQ(pieces.count, 1u);
    EXPECT_EQ(pieces.piece[0].size(), 63u);
}

}  // namespace
}  // namespace brimsel
