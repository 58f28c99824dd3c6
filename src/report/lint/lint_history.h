// ReleaseHistory: the candidates of each kind and name in file order, as their order of release.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/lint/lint_finding.h"
#include "shared/trace.h"

namespace brimsel::report {

// A place in the inputs: the file (an index into the names given) and the line.
struct Place {
    std::size_t file = 0;
    std::uint64_t line = 0;
};

// A candidate's release as a line's call read it: its texts point into the line, which must outlive it.
struct Release {
    Family kind = Family::kSystem;
    std::string_view name;
    std::string_view version;
    std::int32_t value = 0;  // the version's DigitValue
    std::string_view text;   // the candidate whole, a zero after it
    Place place;
    std::size_t offset = 0;  // of the version in the candidate
};

class ReleaseHistory {
public:
    // files names the inputs by index, for the messages that point to an earlier line.
    explicit ReleaseHistory(const std::vector<std::string>& files) : files_(files) {}

    // A candidate's version, met at its place; a version met before for the same kind and name is the same
    // release and adds nothing. What a release out of order means is what the library answers for it over the
    // earlier one, in both modes.
    void Add(const Release& release, std::vector<Finding>& findings);

private:
    static constexpr std::size_t kNameRoom = 34;
    static constexpr std::uint8_t kNameApart = 0xFF;
    static constexpr std::size_t kTextRoom = 45;

    // What a line of a rising catalogue reads, a slot of the table of names in a cache line of its own.
    struct alignas(64) NameSlot {
        std::uint64_t firstDigits = 0;  // bit i for a digit at the first version's byte i, 0 past 64 bytes
        std::int32_t highestValue = 0;  // of the first release of the highest value
        std::uint32_t index = 0;        // into rooms_ and stories_
        std::uint32_t next = 0;         // the slot of the name that came after this one last
        std::uint32_t nextIndex = 0;    // and that name's index
        std::uint32_t tag = 0;          // the upper half of the hash of the kind's digit and the name
        char kind = 0;                  // the digit; 0 marks a free slot
        std::uint8_t nameSize = 0;      // kNameApart for a name in longNames_, whose offset is in name
        char name[kNameRoom];
    };
    static_assert(sizeof(NameSlot) == 64);

    // The highest release, which a rising catalogue writes on every line and only a finding reads.
    struct alignas(64) HighestRoom {
        Place place;
        std::uint8_t versionAt = 0;  // the version in the text's room
        std::uint8_t versionSize = 0;
        bool apart = false;          // too long for this room: in the NameStory
        char text[kTextRoom];        // the candidate whole and its zero, then its version when it lies apart
    };
    static_assert(sizeof(HighestRoom) == 64);

    // What only a finding, or a table that grows, reads.
    struct NameStory {
        std::uint64_t hash = 0;  // of the kind's digit and the name
        std::string firstVersion;
        Place firstPlace;
        std::string firstLayout;  // the layout of parts that the others are held to
        std::string text;         // the highest release's, as HighestRoom::text, when too long for it
        std::size_t versionAt = 0;
        std::size_t versionSize = 0;
    };

    // The place in nameSlots_ of the kind's name, whose key has this hash, made when there is none.
    std::size_t HistoryOf(char kind, std::string_view name, std::uint64_t hash, bool& made);
    bool IsNamed(const NameSlot& slot, char kind, std::string_view name) const noexcept;
    // A rising catalogue replaces the highest release on every line.
    void KeepHighest(NameSlot& slot, std::string_view version, std::int32_t value, std::string_view text, Place place,
                     std::size_t offset);
    const char* HighestText(const NameSlot& slot) const noexcept;
    std::string_view HighestVersion(const NameSlot& slot) const noexcept;

    std::string Where(const Place& place) const;

    const std::vector<std::string>& files_;
    // Open addressing over the names by the hash of their keys, at most three quarters full, no node to
    // allocate; a slot holds what a rising line reads, and where the next line's slot and room are to fetch.
    std::vector<NameSlot> nameSlots_ = std::vector<NameSlot>(1 << 10);
    std::vector<HighestRoom> rooms_;
    std::vector<NameStory> stories_;
    std::string longNames_;  // the names too long for their slots, each after its size in 8 bytes
    std::size_t lastSlot_ = 0;  // the slot of the line before, plus one; 0 when the table has moved since
    // The releases met, each as a 64-bit hash of kind, name and version: a set of texts would hold
    // the whole catalogue, and two releases that share a hash are too rare to matter to a lint.
    class HashSet {
    public:
        // False when the hash was in the set already.
        bool Insert(std::uint64_t hash);

    private:
        void Grow();
        std::vector<std::uint64_t> slots_ = std::vector<std::uint64_t>(1 << 12);  // 0 marks a free slot
        std::size_t count_ = 0;
    };
    HashSet seen_;
    // Releases not yet in seen_: a rising catalogue never looks one up, so it need not pay to file them. In
    // blocks of a fixed size, so that a log of millions is never copied to grow.
    class ReleaseLog {
    public:
        void Push(std::uint64_t hash) {
            if (at_ == kBlock) NewBlock();
            blocks_.back()[at_++] = hash;
        }
        // Files each release in seen, and empties the log; a catalogue that falls often finds it empty.
        void FileInto(HashSet& seen) {
            if (blocks_.size() > 1 || (!blocks_.empty() && at_ != 0)) FileAll(seen);
        }

    private:
        static constexpr std::size_t kBlock = std::size_t{1} << 16;
        void NewBlock();
        void FileAll(HashSet& seen);
        std::vector<std::unique_ptr<std::uint64_t[]>> blocks_;
        std::size_t at_ = kBlock;  // in the last block
    };
    ReleaseLog unfiled_;
    std::string layout_;
};

// The widths of a version's runs of digits, dot-separated ("2.10.3" gives "1.2.1"), into layout.
void LayoutOf(std::string_view version, std::string& layout);

}  // namespace brimsel::report
