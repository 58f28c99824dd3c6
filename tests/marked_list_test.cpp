// MarkedList against SplitText and a byte-by-byte scan, over generated lists.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/generated_texts.h"
#include "text/byte_set.h"
#include "text/marked_list.h"
#include "text/split_text.h"

namespace brimsel {
namespace {

// Walks generated lists with MarkedList and checks each step against answers worked out slowly
// beforehand: the pieces SplitText gives, and whether some byte lies outside kListSet. ExpectWalk
// does the checking, and both tests call it twice for a list, once walking at once and once after
// HoldsAllAhead. One test takes every short list over four letters, the other long random lists
// with entries of up to 90 bytes.
constexpr ByteSet kListSet("-=& .,");
using TestList = MarkedList<kListSet, ',', '&', ' ', '=', '-'>;
// Follows the order of TestList's arguments after the comma, because entry.marks[k] is read as the
// marks of kInner[k].
constexpr std::array<char, 4> kInner{'&', ' ', '=', '-'};

// Walks the whole list and holds each step against SplitText and a byte-by-byte scan; with `ahead`, after
// testing the whole list first, as a traced call does.
void ExpectWalk(const std::string& list, bool ahead = false) {
    bool anyOutside = false;
    for (const char c : list) anyOutside |= !kListSet.Holds(c);
    std::vector<std::string_view> pieces;
    for (const std::string_view piece : SplitText(list, ",")) pieces.push_back(piece);

    TestList walk(list);
    if (ahead) {
        const bool holds = walk.HoldsAllAhead();
        EXPECT_EQ(holds, !anyOutside) << "list [" << list << "]: tested ahead";
        // A list that fails the test ahead is not walked at all; the call without `ahead` covers
        // walking it.
        if (!holds) return;
    }
    TestList::Entry entry;
    std::size_t index = 0;
    for (;;) {
        const ListStep step = walk.Next(entry);
        // The walk may stop here after any number of good entries, so only the presence of an
        // outside byte is checked, not which entry it stands in.
        if (step == ListStep::kOutside) {
            EXPECT_TRUE(anyOutside) << "list [" << list << "]: a byte outside at entry " << index;
            return;
        }
        if (step == ListStep::kEnd) break;
        ASSERT_LT(index, pieces.size()) << "list [" << list << "]: more entries than SplitText gives";
        const std::string_view expected = pieces[index];
        ASSERT_TRUE(entry.text.data() == expected.data() && entry.text.size() == expected.size())
            << "list [" << list << "] entry " << index << ": [" << entry.text << "], not [" << expected << "]";
        // Marks count from the entry's own first byte, since the reference scans the entry alone.
        // Only an entry of at least kWindowBytes may come without marks; a shorter unmarked one
        // fails.
        if (entry.marked) {
            for (std::size_t k = 0; k < kInner.size(); ++k)
                EXPECT_EQ(entry.marks[k], ReferenceMarks(expected, kInner[k]))
                    << "list [" << list << "] entry " << index << " byte " << kInner[k];
        } else {
            EXPECT_GE(entry.text.size(), kWindowBytes) << "list [" << list << "] entry " << index;
        }
        // A walk that stops here tests the rest of the list for the answer.
        EXPECT_EQ(walk.RestHoldsAll(), !anyOutside) << "list [" << list << "] after entry " << index;
        // The next turn calls Next again after RestHoldsAll, so that test must leave the walk's
        // place as it was.
        ++index;
    }
    EXPECT_FALSE(anyOutside) << "list [" << list << "]: the walk ended without seeing the byte outside";
    EXPECT_EQ(index, pieces.size()) << "list [" << list << "]";
}

TEST(MarkedListTest, EveryShortListWalksAsSplitTextCutsIt) {
    for (std::size_t length = 0; length <= 8; ++length) {
        SCOPED_TRACE(testing::Message() << "every list of length " << length);
        for (const std::string& list : AllTexts("a,-/", length)) {
            ExpectWalk(list);
            ExpectWalk(list, true);
        }
    }
}

TEST(MarkedListTest, LongListsWalkAsSplitTextCutsThem) {
    // Entries of 0 to 90 bytes, so that they cross windows, fill them exactly or outgrow them.
    std::mt19937 random(11u);
    std::uniform_int_distribution<std::size_t> entries(0, 12);
    std::uniform_int_distribution<std::size_t> size(0, 90);
    std::uniform_int_distribution<int> pick(0, 99);
    constexpr std::string_view kBytes = "a&=- .";
    for (int n = 0; n < 4000; ++n) {
        std::string list;
        const std::size_t count = entries(random);
        for (std::size_t e = 0; e < count; ++e) {
            if (e > 0) list += ',';
            std::string entry(size(random), 'a');
            for (char& c : entry) c = kBytes[static_cast<std::size_t>(pick(random)) % kBytes.size()];
            list += entry;
        }
        if (pick(random) < 20) list += std::string(static_cast<std::size_t>(pick(random) % 70), ',');
        // An empty list has no byte to replace. The index stays below the size because pick gives
        // at most 99: for 300 bytes, 99 * 300 / 100 is 297. The byte replaced may be a comma,
        // which joins two entries.
        if (!list.empty() && pick(random) < 15)
            list[static_cast<std::size_t>(pick(random)) * list.size() / 100] = pick(random) % 2 ? '/' : '\xE9';
        SCOPED_TRACE(testing::Message() << "list " << n << " of " << list.size() << " bytes");
        ExpectWalk(list);
        ExpectWalk(list, true);
    }
}

}  // namespace
}  // namespace brimsel
