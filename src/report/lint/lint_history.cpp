// ReleaseHistory: a release whose value is not above an earlier one's, and parts laid out otherwise.
#include "report/lint/lint_history.h"

#include <bit>
#include <cstring>

#include "brimsel.h"
#include "entry/judge.h"
#include "entry/kind_table.h"
#include "report/words/escapes.h"
#include "report/words/result_name.h"
#include "report/words/words.h"

namespace brimsel::report {

namespace {

// Hands each run of digits of the version to run, by its width, in order, while run says true.
template <class Run>
bool EachDigitRun(std::string_view version, Run run) {
    std::size_t width = 0;
    for (std::size_t i = 0; i <= version.size(); ++i) {
        if (i < version.size() && version[i] >= '0' && version[i] <= '9') {
            ++width;
            continue;
        }
        if (width != 0 && !run(width)) return false;
        width = 0;
    }
    return true;
}

// Whether the version's runs of digits have the widths that layout, as LayoutOf writes it, names.
bool HasLayout(std::string_view version, std::string_view layout) noexcept {
    std::size_t at = 0;  // in layout
    const bool same = EachDigitRun(version, [&](std::size_t run) {
        if (at != 0) {
            if (at >= layout.size() || layout[at] != '.') return false;
            ++at;
        }
        std::size_t width = 0;
        const std::size_t begin = at;
        while (at < layout.size() && layout[at] >= '0' && layout[at] <= '9') width = width * 10 + (layout[at++] - '0');
        return at != begin && width == run;
    });
    return same && at == layout.size();
}

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15u;

std::uint64_t Load(const char* at, std::size_t bytes) noexcept {
    std::uint64_t word = 0;
    std::memcpy(&word, at, bytes);
    return word;
}

// Bytes at..at+bytes, bytes <= 8, as a word whose lowest byte is the first on every target, zero above them.
std::uint64_t LoadLe(const char* at, std::size_t bytes) noexcept {
    if constexpr (std::endian::native == std::endian::little) return Load(at, bytes);
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < bytes; ++i) word |= std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
    return word;
}

// Bit i set where byte i of the word, lowest first, is a digit: each byte's test in its top bit, then gathered.
std::uint64_t DigitBits(std::uint64_t word) noexcept {
    constexpr std::uint64_t kLow = 0x0F0F0F0F0F0F0F0Fu;
    constexpr std::uint64_t kTop = 0x8080808080808080u;
    const std::uint64_t fromZero = word ^ 0x3030303030303030u;  // a digit's byte is now 0 to 9
    const std::uint64_t highNibble = ((fromZero >> 4) & kLow) + 0x7F7F7F7F7F7F7F7Fu;
    const std::uint64_t lowAboveNine = (fromZero & kLow) + 0x7676767676767676u;
    const std::uint64_t digits = ~(highNibble | lowAboveNine) & kTop;
    return ((digits >> 7) * 0x0102040810204080u) >> 56;
}

// Bit i set where the version's byte i is a digit, for a version of at most 64 bytes: eight bytes a step, the
// last eight (or, below eight, two overlapping halves) loaded where they end, as their bits are the same.
[[gnu::always_inline]] inline std::uint64_t DigitMask(std::string_view version) noexcept {
    const std::size_t size = version.size();
    const char* const at = version.data();
    if (size >= 8) {
        std::uint64_t mask = 0;
        for (std::size_t from = 0; from + 8 < size; from += 8) mask |= DigitBits(LoadLe(at + from, 8)) << from;
        return mask | DigitBits(LoadLe(at + size - 8, 8)) << (size - 8);
    }
    if (size >= 4) return DigitBits(LoadLe(at, 4) | LoadLe(at + size - 4, 4) << (8 * (size - 4)));
    if (size == 0) return 0;
    const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i); };
    return DigitBits(byte(0) | byte(size / 2) | byte(size - 1));
}

std::uint64_t Mixed(std::uint64_t hash) noexcept {
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDu;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53u;
    return hash ^ (hash >> 33);
}

// A 64-bit hash of a short text, eight bytes a step, inline: a line hashes its name and its version.
[[gnu::always_inline]] inline std::uint64_t HashText(std::string_view text, std::uint64_t seed) noexcept {
    const std::size_t size = text.size();
    std::uint64_t hash = seed ^ (size * kGolden);
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        hash = (hash ^ Load(text.data() + at, 8)) * kGolden;
        hash ^= hash >> 29;
    }
    // The last bytes as two loads of a fixed width, which may overlap, rather than a copy of a varying one.
    if (const std::size_t left = size - at; left >= 4) {
        hash ^= Load(text.data() + at, 4) << 32 | Load(text.data() + size - 4, 4);
        hash *= kGolden;
    } else if (left > 0) {
        const auto byte = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])); };
        hash ^= byte(at) << 16 | byte(at + left / 2) << 8 | byte(size - 1);
        hash *= kGolden;
    }
    return Mixed(hash);
}

// Whether two texts of size bytes, at most a few words, are the same: in loads of 8 bytes (the last one may
// overlap the one before), or 4, inline where a call of memcmp would cost more than the compare.
bool SameShortText(const char* a, const char* b, std::size_t size) noexcept {
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8)
            if (Load(a + at, 8) != Load(b + at, 8)) return false;
        return Load(a + size - 8, 8) == Load(b + size - 8, 8);
    }
    if (size >= 4) return Load(a, 4) == Load(b, 4) && Load(a + size - 4, 4) == Load(b + size - 4, 4);
    for (std::size_t at = 0; at < size; ++at)
        if (a[at] != b[at]) return false;
    return true;
}

}  // namespace

void LayoutOf(std::string_view version, std::string& layout) {
    layout.clear();
    EachDigitRun(version, [&](std::size_t run) {
        if (!layout.empty()) layout += '.';
        if (run < 10)
            layout += static_cast<char>('0' + run);
        else
            layout += std::to_string(run);
        return true;
    });
    if (layout.empty()) layout.push_back('0');
}

// Twice the slots, each hash placed again: they are distinct, so none is looked for.
void ReleaseHistory::HashSet::Grow() {
    std::vector<std::uint64_t> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint64_t kept : old) {
        if (kept == 0) continue;
        std::size_t at = static_cast<std::size_t>(kept >> 7) & mask;
        while (slots_[at] != 0) at = (at + 1) & mask;
        slots_[at] = kept;
    }
}

// Open addressing in one array: a catalogue of millions of releases costs one cache miss a line.
[[gnu::always_inline]] inline bool ReleaseHistory::HashSet::Insert(std::uint64_t hash) {
    if (hash == 0) hash = 1;
    if (2 * (count_ + 1) > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = static_cast<std::size_t>(hash >> 7) & mask;; at = (at + 1) & mask) {
        if (slots_[at] == hash) return false;
        if (slots_[at] == 0) {
            slots_[at] = hash;
            ++count_;
            return true;
        }
    }
}

void ReleaseHistory::ReleaseLog::NewBlock() {
    // Left unset, each slot written before it is read; not every C++ library has make_unique_for_overwrite.
    blocks_.push_back(std::unique_ptr<std::uint64_t[]>(new std::uint64_t[kBlock]));
    at_ = 0;
}

void ReleaseHistory::ReleaseLog::FileAll(HashSet& seen) {
    for (std::size_t block = 0; block < blocks_.size(); ++block) {
        const std::size_t size = block + 1 == blocks_.size() ? at_ : kBlock;
        for (std::size_t i = 0; i < size; ++i) seen.Insert(blocks_[block][i]);
    }
    // The first block stays for the next releases: a catalogue that falls back often would take one each time.
    if (blocks_.size() > 1) blocks_.resize(1);
    at_ = blocks_.empty() ? kBlock : 0;
}

[[gnu::always_inline]] inline bool ReleaseHistory::IsNamed(const NameSlot& slot, char kind, std::string_view name) const noexcept {
    if (slot.kind != kind) return false;
    if (name.size() <= kNameRoom) return slot.nameSize == name.size() && SameShortText(slot.name, name.data(), name.size());
    if (slot.nameSize != kNameApart) return false;
    std::uint64_t at = 0;
    std::uint64_t size = 0;
    std::memcpy(&at, slot.name, sizeof at);
    std::memcpy(&size, longNames_.data() + at, sizeof size);
    return size == name.size() && std::memcmp(longNames_.data() + at + sizeof size, name.data(), name.size()) == 0;
}

std::size_t ReleaseHistory::HistoryOf(char kind, std::string_view name, std::uint64_t hash, bool& made) {
    if (4 * (stories_.size() + 1) > 3 * nameSlots_.size()) {
        std::vector<NameSlot> old(nameSlots_.size() * 2);
        old.swap(nameSlots_);
        const std::size_t mask = nameSlots_.size() - 1;
        for (const NameSlot& kept : old) {
            if (kept.kind == 0) continue;
            std::size_t at = static_cast<std::size_t>(stories_[kept.index].hash) & mask;
            while (nameSlots_[at].kind != 0) at = (at + 1) & mask;
            nameSlots_[at] = kept;
        }
        lastSlot_ = 0;
    }
    const std::size_t mask = nameSlots_.size() - 1;
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
        NameSlot& slot = nameSlots_[at];
        if (slot.kind == 0) {
            slot.kind = kind;
            slot.tag = tag;
            slot.index = static_cast<std::uint32_t>(stories_.size());
            if (name.size() > kNameRoom) {
                const std::uint64_t apart = longNames_.size();
                const std::uint64_t size = name.size();
                std::memcpy(slot.name, &apart, sizeof apart);
                slot.nameSize = kNameApart;
                longNames_.append(reinterpret_cast<const char*>(&size), sizeof size);
                longNames_ += name;
            } else {
                slot.nameSize = static_cast<std::uint8_t>(name.size());
                // A name the rules left unset has no bytes at all, and memcpy takes no null pointer.
                if (!name.empty()) std::memcpy(slot.name, name.data(), name.size());
            }
            rooms_.emplace_back();
            stories_.emplace_back().hash = hash;
            made = true;
            return at;
        }
        if (slot.tag == tag && IsNamed(slot, kind, name)) return at;
    }
}

[[gnu::always_inline]] inline void ReleaseHistory::KeepHighest(NameSlot& slot, std::string_view version, std::int32_t value,
                                                               std::string_view text, Place place, std::size_t offset) {
    slot.highestValue = value;
    HighestRoom& room = rooms_[slot.index];
    room.place = place;
    const std::size_t size = text.size();
    // The version is where the call read it, in the text, but for a version the rules supply.
    const bool inText = offset <= size && version.size() <= size - offset && version.data() == text.data() + offset;
    const std::size_t versionAt = inText ? offset : size + 1;
    const std::size_t bytes = size + 1 + (inText ? 0 : version.size());
    char* to = room.text;
    room.apart = bytes > kTextRoom;
    if (room.apart) {
        NameStory& story = stories_[slot.index];
        if (story.text.size() < bytes) story.text.resize(bytes);
        to = story.text.data();
        story.versionAt = versionAt;
        story.versionSize = version.size();
    } else {
        room.versionAt = static_cast<std::uint8_t>(versionAt);
        room.versionSize = static_cast<std::uint8_t>(version.size());
    }
    if (size != 0) std::memcpy(to, text.data(), size);
    to[size] = '\0';
    if (!inText) std::memcpy(to + versionAt, version.data(), version.size());
}

const char* ReleaseHistory::HighestText(const NameSlot& slot) const noexcept {
    const HighestRoom& room = rooms_[slot.index];
    return room.apart ? stories_[slot.index].text.data() : room.text;
}

std::string_view ReleaseHistory::HighestVersion(const NameSlot& slot) const noexcept {
    const HighestRoom& room = rooms_[slot.index];
    if (!room.apart) return {room.text + room.versionAt, room.versionSize};
    const NameStory& story = stories_[slot.index];
    return {story.text.data() + story.versionAt, story.versionSize};
}

std::string ReleaseHistory::Where(const Place& place) const {
    return files_[place.file] + ":" + std::to_string(place.line);
}

namespace {

// The keyword of a family in a mode, from the library's kind table.
const char* KeywordOf(Family family, Mode mode) noexcept {
    for (const KindEntry& entry : kKindTable)
        if (entry.family == family && entry.mode == mode) return entry.keyword.data();
    return nullptr;
}

// What machines that hold the earlier release answer for this one, in both modes.
std::string Consequence(Family kind, const char* text, const char* earlier) {
    const int install = Judge(text, earlier, KeywordOf(kind, Mode::kInstall), nullptr);
    const int update = Judge(text, earlier, KeywordOf(kind, Mode::kUpdateCheck), nullptr);
    if (install == RESULT_SKIP && update == RESULT_SKIP) return Word(Step::kReleaseSkipped);
    if (install == update) return Word(Step::kReleaseAnswersBoth, {{"result", std::string(ResultName(install))}});
    return Word(Step::kReleaseAnswers,
                {{"install", std::string(ResultName(install))}, {"update", std::string(ResultName(update))}});
}

Finding AtVersion(Place place, std::size_t offset, Hazard hazard, std::string message) {
    Finding finding(place.line, 0, hazard, std::move(message));
    finding.text = FindingText::kCandidate;
    finding.offset = offset;
    return finding;
}

}  // namespace

void ReleaseHistory::Add(const Release& met, std::vector<Finding>& findings) {
    const auto& [kind, name, version, value, text, place, offset] = met;
    const char digit = static_cast<char>('0' + static_cast<int>(kind));
    // Catalogues list their names in an order that repeats: the name that came after the line before's last
    // time is tried first, and only another name is looked up by its hash.
    std::size_t at = 0;
    bool named = false;
    if (lastSlot_ != 0) {
        at = nameSlots_[lastSlot_ - 1].next & (nameSlots_.size() - 1);
        named = IsNamed(nameSlots_[at], digit, name);
    }
    bool made = false;
    if (!named) at = HistoryOf(digit, name, HashText(name, static_cast<std::uint64_t>(digit)), made);
    NameSlot& history = nameSlots_[at];
    if (lastSlot_ != 0) {
        NameSlot& before = nameSlots_[lastSlot_ - 1];
        before.next = static_cast<std::uint32_t>(at);
        before.nextIndex = history.index;
    }
    lastSlot_ = at + 1;
#if defined(__GNUC__)
    __builtin_prefetch(&nameSlots_[history.next & (nameSlots_.size() - 1)]);
    __builtin_prefetch(&rooms_[history.nextIndex], 1);
#endif
    const std::uint64_t release = (history.index + std::uint64_t{1}) * kGolden ^ HashText(version, 0);
    if (made) {
        unfiled_.Push(release);
        KeepHighest(history, version, value, text, place, offset);
        if (version.size() <= 64) history.firstDigits = DigitMask(version);
        NameStory& story = stories_[history.index];
        story.firstVersion = version;
        story.firstPlace = place;
        LayoutOf(version, story.firstLayout);
        return;
    }

    // A release met before is never above the highest since: only one that is not can be a repeat.
    if (value > history.highestValue) {
        unfiled_.Push(release);
        KeepHighest(history, version, value, text, place, offset);
    } else {
        unfiled_.FileInto(seen_);
        if (!seen_.Insert(release)) return;
        findings.push_back(AtVersion(place, offset, Hazard::kReleaseOrder,
                                   Word(Hazard::kReleaseOrder, {{"kind", Word(kind)},
                                                                {"name", QuotedText(name)},
                                                                {"version", QuotedText(version)},
                                                                {"value", std::to_string(value)},
                                                                {"earlier", QuotedText(HighestVersion(history))},
                                                                {"earlier-value", std::to_string(history.highestValue)},
                                                                {"where", Where(rooms_[history.index].place)},
                                                                {"consequence", Consequence(kind, text.data(), HighestText(history))}})));
    }
    if (version.size() <= 64 && DigitMask(version) == history.firstDigits) return;
    const NameStory& story = stories_[history.index];
    if (HasLayout(version, story.firstLayout)) return;
    LayoutOf(version, layout_);
    findings.push_back(AtVersion(place, offset, Hazard::kPartLayout,
                                 Word(Hazard::kPartLayout, {{"kind", Word(kind)},
                                                            {"name", QuotedText(name)},
                                                            {"version", QuotedText(version)},
                                                            {"layout", layout_},
                                                            {"first", QuotedText(story.firstVersion)},
                                                            {"where", Where(story.firstPlace)},
                                                            {"first-layout", story.firstLayout}})));
}

}  // namespace brimsel::report
