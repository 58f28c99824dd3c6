// ReleaseHistory: the candidates of each kind and name in file order, as their order of release.
#pragma once

#include <cstddef>
#include <cstdint>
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

class ReleaseHistory {
public:
    // files names the inputs by index, for the messages that point to an earlier line.
    explicit ReleaseHistory(const std::vector<std::string>& files) : files_(files) {}

    // A candidate's version, met at place (the version at offset of the candidate, which is text whole); a
    // version met before for the same kind and name is the same release and adds nothing. What a release out
    // of order means is what the library answers for it over the earlier one, in both modes.
    // value is the version's DigitValue, as the call read it.
    void Add(Family kind, std::string_view name, std::string_view version, std::int32_t value, const char* text,
             Place place, std::size_t offset, std::vector<Finding>& findings);

private:
    static constexpr std::size_t kNameRoom = 23;
    static constexpr std::size_t kTextRoom = 64;
    static constexpr std::uint8_t kNameApart = 0xFF;

    // What a line of a rising catalogue reads and writes, in two cache lines of their own: the name, the
    // highest release and the first one's digits. A text too long for its room lies in the NameStory.
    struct alignas(64) NameHistory {
        std::uint64_t hash = 0;         // of the kind's digit and the name
        std::uint64_t firstDigits = 0;  // bit i for a digit at the first version's byte i, 0 past 64 bytes
        Place highestPlace;             // of the first release of the highest value
        std::int32_t highestValue = 0;
        char kind = 0;                  // its digit
        std::uint8_t nameSize = 0;      // kNameApart for a name too long for its room
        bool textApart = false;
        std::uint8_t versionAt = 0;     // the highest's version in the room of its text
        std::uint8_t versionSize = 0;
        char name[kNameRoom];
        char text[kTextRoom];  // the highest's candidate whole and its zero, then its version when it lies apart
    };
    static_assert(sizeof(NameHistory) == 128);

    // What only a finding reads: the first release, and the texts too long for the rooms of a NameHistory.
    struct NameStory {
        std::string firstVersion;
        Place firstPlace;
        std::string firstLayout;  // the layout of parts that the others are held to
        std::string name;
        std::string text;
        std::size_t versionAt = 0;
        std::size_t versionSize = 0;
    };

    // The index of the history of the kind's name, whose key has this hash, made when there is none.
    std::size_t HistoryOf(char kind, std::string_view name, std::uint64_t hash, bool& made);
    bool IsNamed(std::size_t index, char kind, std::string_view name) const noexcept;
    // In the rooms kept for it: a rising catalogue replaces the highest release on every line.
    void KeepHighest(std::size_t index, std::string_view version, std::int32_t value, const char* text, Place place,
                     std::size_t offset);
    const char* HighestText(std::size_t index) const noexcept;
    std::string_view HighestVersion(std::size_t index) const noexcept;

    std::string Where(const Place& place) const;

    const std::vector<std::string>& files_;
    // Open addressing over the histories by the hash of their keys: one probe a line, no node to allocate, and
    // slots small enough to stay in the cache while a catalogue streams past it.
    struct NameSlot {
        std::uint32_t tag = 0;    // the hash's upper half
        std::uint32_t index = 0;  // into histories_, plus one; 0 marks a free slot
    };
    std::vector<NameHistory> histories_;
    std::vector<NameStory> stories_;  // of the same index
    std::vector<NameSlot> nameSlots_ = std::vector<NameSlot>(1 << 10);
    // The releases met, each as a 64-bit hash of kind, name and version: a set of texts would hold
    // the whole catalogue, and two releases that share a hash are too rare to matter to a lint.
    class HashSet {
    public:
        // False when the hash was in the set already.
        bool Insert(std::uint64_t hash);

    private:
        std::vector<std::uint64_t> slots_ = std::vector<std::uint64_t>(1 << 12);  // 0 marks a free slot
        std::size_t count_ = 0;
    };
    HashSet seen_;
    // Releases not yet in seen_: a rising catalogue never looks one up, so it need not pay to file them.
    std::vector<std::uint64_t> unfiled_;
    std::string layout_;
};

// The widths of a version's runs of digits, dot-separated ("2.10.3" gives "1.2.1"), into layout.
void LayoutOf(std::string_view version, std::string& layout);

}  // namespace brimsel::report
