// The line scan over both kinds of block: each look's masks, and the plain tabs of a line with no byte read past it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "text/line_scan.h"

namespace brimsel {
namespace {

template <class Blocks>
class LineScanTest : public testing::Test {};

#if defined(__SSE2__)
using BlockKinds = testing::Types<ScalarBlocks, Sse2Blocks>;
#else
using BlockKinds = testing::Types<ScalarBlocks>;
#endif
TYPED_TEST_SUITE(LineScanTest, BlockKinds);

std::uint64_t ReferenceBits(const char* at, char a, char b) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < kLineScanBytes; ++i)
        if (at[i] == a || at[i] == b) bits |= std::uint64_t{1} << i;
    return bits;
}

template <class Blocks>
void ExpectMasks(const char* at) {
    const LineMasks masks = LineMasksOf<Blocks>(at);
    EXPECT_EQ(masks.newlines, ReferenceBits(at, '\n', '\n'));
    EXPECT_EQ(masks.tabs, ReferenceBits(at, '\t', '\t'));
    EXPECT_EQ(masks.others, ReferenceBits(at, '\\', '\0'));
}

TYPED_TEST(LineScanTest, MasksEveryByteAtEveryPlaceAsAByteByByteLook) {
    for (int byte = 0; byte < 256; ++byte) {
        for (std::size_t at = 0; at < kLineScanBytes; ++at) {
            SCOPED_TRACE("byte " + std::to_string(byte) + " at " + std::to_string(at));
            std::string window(kLineScanBytes, 'a');
            window[at] = static_cast<char>(byte);
            // A neighbour that differs from the byte by one bit, so that a lane is not taken for the next.
            window[(at + 1) % kLineScanBytes] = static_cast<char>(byte ^ 0x01);
            ExpectMasks<TypeParam>(window.data());
        }
    }
    std::mt19937 random(11u);
    const std::string alphabet("\n\t\\\0a\x0b\x08\x80\xff\x5c\x8a", 11);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int n = 0; n < 2000; ++n) {
        std::string window(kLineScanBytes, ' ');
        for (char& c : window) c = alphabet[pick(random)];
        ExpectMasks<TypeParam>(window.data());
    }
}

// "FIRST SECOND" for a plain line, else "-".
std::string Told(const LineTabs& tabs) {
    return tabs.plain ? std::to_string(tabs.first) + " " + std::to_string(tabs.second) : "-";
}

std::string ReferenceTabs(const std::string& line) {
    std::vector<std::size_t> tabs;
    for (const char c : line)
        if (c == '\\' || c == '\0') return "-";
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '\t') tabs.push_back(i);
    return tabs.size() == 2 ? std::to_string(tabs[0]) + " " + std::to_string(tabs[1]) : "-";
}

// Held in memory of exactly its size, so that a sanitizer sees any load past the line.
template <class Blocks>
std::string ToldOf(const std::string& line) {
    const std::unique_ptr<char[]> held(new char[line.size()]);
    for (std::size_t i = 0; i < line.size(); ++i) held[i] = line[i];
    return Told(PlainTabsOf<Blocks>(held.get(), line.size()));
}

TYPED_TEST(LineScanTest, PlainTabsOfEveryLengthAndPlaceAsAByteByByteReading) {
    for (std::size_t length = 0; length <= 200; ++length) {
        std::vector<std::size_t> places = {0, 1, 15, 16, 31, 62, 63, 64, 65, 127, 128, 129};
        places.push_back(length / 2);
        for (std::size_t back = 1; back <= 3; ++back)
            if (length >= back) places.push_back(length - back);
        for (const std::size_t first : places) {
            for (const std::size_t second : places) {
                if (first >= second || second >= length) continue;
                std::string plain(length, 'x');
                plain[first] = '\t';
                plain[second] = '\t';
                SCOPED_TRACE("length " + std::to_string(length) + ", tabs at " + std::to_string(first) + " " +
                             std::to_string(second));
                EXPECT_EQ(ToldOf<TypeParam>(plain), std::to_string(first) + " " + std::to_string(second));
                // Each byte that spoils the shape, at every place that the look steps over.
                for (const std::size_t at : places) {
                    if (at >= length || at == first || at == second) continue;
                    for (const char put : {'\t', '\\', '\0', '\n'}) {
                        std::string line = plain;
                        line[at] = put;
                        EXPECT_EQ(ToldOf<TypeParam>(line), ReferenceTabs(line))
                            << "byte " << static_cast<int>(put) << " at " << at;
                    }
                }
            }
        }
        std::string one(length, 'x');
        if (length > 0) one[length - 1] = '\t';
        EXPECT_EQ(ToldOf<TypeParam>(one), "-") << "one tab, length " << length;
    }
}

}  // namespace
}  // namespace brimsel
