// The byte scan's two kinds of block, SSE2 and plain words, each against a byte-by-byte scan.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "support/generated_texts.h"
#include "text/byte_scan.h"
#include "text/byte_set.h"
#include "text/mask.h"

namespace brimsel {
namespace {

// A set holds the letters and digits besides the bytes named here, which is why the fillers 'a'
// and 'z' below count as inside.
constexpr ByteSet kListSet("-=& .,");
constexpr ByteSet kDashSet("-");

// Empty, as it only carries the type: each typed test below runs once for every kind of block in
// BlockKinds.
template <class Blocks>
class ByteScanTest : public testing::Test {};

#if defined(__SSE2__)
using BlockKinds = testing::Types<ScalarBlocks, Sse2Blocks>;
#else
using BlockKinds = testing::Types<ScalarBlocks>;
#endif
TYPED_TEST_SUITE(ByteScanTest, BlockKinds);

template <class Blocks>
void ExpectMarks(std::string_view text) {
    // The order of these bytes is the order of got.marks, and kBytes below must repeat it, since
    // the two are compared by index. The text may be no longer than one window.
    const auto got = ByteScan<Blocks>::template Mark<kListSet, ',', '&', ' ', '=', '-'>(text);
    // Bit i stands for text[i]: in "a/b" only the slash is outside, so the mask is 2.
    Mask outside = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!kListSet.Holds(text[i])) outside |= Mask{1} << i;
    EXPECT_EQ(got.outside, outside) << "text [" << text << "]";
    constexpr std::array<char, 5> kBytes{',', '&', ' ', '=', '-'};
    for (std::size_t k = 0; k < kBytes.size(); ++k)
        EXPECT_EQ(got.marks[k], ReferenceMarks(text, kBytes[k])) << "text [" << text << "] byte " << kBytes[k];
}

TYPED_TEST(ByteScanTest, MarksEveryShortTextAsAByteByByteScan) {
    for (std::size_t length = 0; length <= 6; ++length) {
        SCOPED_TRACE(testing::Message() << "every text of length " << length);
        // The eight bytes are the five sought, a letter that is inside but not sought, and two
        // outside the set, one of them with its high bit set.
        for (const std::string& text : AllTexts("a,& =-/\x80", length)) ExpectMarks<TypeParam>(text);
    }
    SCOPED_TRACE("random texts up to a window over every byte but zero, at every start within a block");
    // The fixed seed makes a failure come back on the next run.
    std::mt19937 random(5u);
    std::uniform_int_distribution<std::size_t> length(0, kWindowBytes);
    std::uniform_int_distribution<int> anyByte(1, 255);
    for (int n = 0; n < 2000; ++n) {
        std::string text(length(random), ' ');
        for (char& c : text) c = static_cast<char>(anyByte(random));
        for (std::size_t shift = 0; shift < 16; ++shift) {
            // The padding moves the text's first byte on by 0 to 15 places, while the marks must
            // still count from the text's own start.
            const std::string padded = std::string(shift, 'x') + text;
            ExpectMarks<TypeParam>(std::string_view(padded).substr(shift));
        }
    }
}

// Fillers next to the sought byte: plain, high-bit, zero, and one bit away from it.
constexpr char kFillers[] = {'a', '\x80', '\xff', '\0', '&' ^ 1, '\xA6'};

// The sizes run past three windows, so the byte is met in the first window, in later ones and in
// the short rest.
TYPED_TEST(ByteScanTest, FindsAByteAtEveryLengthAndPosition) {
    for (const char filler : kFillers) {
        for (std::size_t size = 0; size <= 3 * kWindowBytes + 5; ++size) {
            for (std::size_t at = 0; at <= size; ++at) {
                std::string text(size, filler);
                if (at < size) text[at] = '&';
                // A second match three bytes on shows that the first one is returned. With at
                // equal to size there is none, and both searches give npos.
                if (at + 3 < size) text[at + 3] = '&';
                SCOPED_TRACE(testing::Message() << "filler " << int(filler) << " size " << size << " at " << at);
                EXPECT_EQ(ByteScan<TypeParam>::FindByte(text, '&'), std::string_view(text).find('&'));
                // No filler is this byte, so the answer is npos; the fillers with a high bit must
                // not be taken for it.
                EXPECT_EQ(ByteScan<TypeParam>::FindByte(text, '\xE9'), std::string_view(text).find('\xE9'));
            }
        }
    }
}

TYPED_TEST(ByteScanTest, FindsTheFirstByteOutsideAtEveryLengthAndPosition) {
    for (const char outside : {'/', '\x80', '\0', '\xff'}) {
        for (std::size_t size = 0; size <= 3 * kWindowBytes + 5; ++size) {
            for (std::size_t at = 0; at <= size; ++at) {
                std::string text(size, 'a');
                // A dash belongs to the set and must not stop the scan. It is put in before the
                // outside byte, which has to win when both fall on the same place.
                if (size > 0) text[size / 2] = '-';
                if (at < size) text[at] = outside;
                if (at + 7 < size) text[at + 7] = outside;
                SCOPED_TRACE(testing::Message() << "outside " << int(outside) << " size " << size << " at " << at);
                const std::size_t expected = at < size ? at : std::string_view::npos;
                EXPECT_EQ(ByteScan<TypeParam>::template FirstOutside<kDashSet>(text), expected);
            }
        }
    }
}

TYPED_TEST(ByteScanTest, TestsEveryByteAgainstTheTable) {
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // The table is checked first, and with ASSERT, because the expectation for the scan below
        // is taken from it.
        ASSERT_EQ(kListSet.Holds(c), letterOrDigit || std::string_view("-=& .,").find(c) != std::string_view::npos)
            << "byte " << byte;
        for (const std::size_t size : {1, 3, 4, 7, 8, 9, 15, 16, 17, 31, 32, 33, 48, 63, 64, 65, 100}) {
            // The first, the middle and the last place; for size 1 all three are 0.
            for (const std::size_t at : {std::size_t{0}, size / 2, size - 1}) {
                std::string text(size, 'z');
                text[at] = c;
                SCOPED_TRACE(testing::Message() << "byte " << byte << " size " << size << " at " << at);
                EXPECT_EQ(ByteScan<TypeParam>::template FirstOutside<kListSet>(text),
                          kListSet.Holds(c) ? std::string_view::npos : at);
            }
        }
    }
}

// A text's length at every start within a block, with its zero at every place, and a text whose zero is the
// last byte before a page that may not be read.
TEST(TextLengthTest, CountsToTheZeroFromEveryStart) {
    // The alignment makes start the true distance from a block's edge. The highest index used is
    // 31 + 96 = 127, within the 160 bytes.
    alignas(64) std::array<char, 160> buffer{};
    for (std::size_t start = 0; start < 32; ++start) {
        for (std::size_t length = 0; length <= 96; ++length) {
            // Refilling removes the zero of the round before. Behind the new zero stand only x
            // bytes, so a scan that missed it would count too far.
            buffer.fill('x');
            buffer[start + length] = 0;
            SCOPED_TRACE(testing::Message() << "start " << start << " length " << length);
            EXPECT_EQ(TextLength(buffer.data() + start), length);
        }
    }
}

#if defined(__unix__)
// The second page may not be read, so a load that reaches over the edge ends the test with a fault
// instead of a wrong number.
TEST(TextLengthTest, ReadsNoPageBehindTheZero) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* const pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    char* const first = static_cast<char*>(pages);
    ASSERT_EQ(mprotect(first + page, page, PROT_NONE), 0);
    for (std::size_t length = 0; length <= 40; ++length) {
        std::memset(first, 'x', page);
        first[page - 1] = 0;
        SCOPED_TRACE(testing::Message() << "length " << length);
        // The zero stays on the page's last byte and the start moves back: length 5 begins at page
        // - 6, and its five x bytes end at page - 2.
        EXPECT_EQ(TextLength(first + page - 1 - length), length);
    }
    munmap(pages, 2 * page);
}
#endif

}  // namespace
}  // namespace brimsel
