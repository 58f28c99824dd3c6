// Word: the table's words, each {key} filled in.
#include "report/words/words.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "report/words/escapes.h"
#include "entry/kind_table.h"
#include "text/digit_value.h"

namespace brimsel::report {
namespace {

using Topic = MessageKey::Topic;
constexpr std::size_t kTopicCount = static_cast<std::size_t>(Topic::kFix) + 1;

// Where each topic's identifiers begin in kSlots.
constexpr std::array<std::size_t, kTopicCount + 1> kTopicStart = [] {
    std::array<std::size_t, kTopicCount + 1> start{};
    for (std::size_t t = 0; t < kTopicCount; ++t)
        start[t + 1] = start[t] + messages_detail::CountOf(static_cast<Topic>(t));
    return start;
}();

// The place of each identifier's message in kMessages, so that a message costs no search.
constexpr auto kSlots = [] {
    std::array<std::uint16_t, kTopicStart[kTopicCount]> slots{};
    for (std::size_t i = 0; i < std::size(kMessages); ++i)
        slots[kTopicStart[static_cast<std::size_t>(kMessages[i].key.topic)] + kMessages[i].key.id] =
            static_cast<std::uint16_t>(i);
    return slots;
}();

const Message& MessageOf(MessageKey key) noexcept {
    // messages.h holds the table to one message for every key.
    return kMessages[kSlots[kTopicStart[static_cast<std::size_t>(key.topic)] + key.id]];
}

// Each piece of the message in order, the words between its keys and each key's value (or the key as
// written, when it has none), handed to piece.
template <class Piece>
void ForEachPiece(std::string_view words, std::initializer_list<Value> values, Piece piece) {
    for (std::size_t i = 0; i < words.size();) {
        const std::size_t open = words.find('{', i);
        if (open == std::string_view::npos) {
            piece(words.substr(i));
            break;
        }
        piece(words.substr(i, open - i));
        const std::size_t close = words.find('}', open);
        const std::string_view wanted = words.substr(open + 1, close - open - 1);
        const Value* found = nullptr;
        for (const Value& value : values)
            if (value.key == wanted) found = &value;
        piece(found != nullptr ? std::string_view(found->value) : words.substr(open, close - open + 1));
        i = close + 1;
    }
}

}  // namespace

std::string Word(MessageKey key, std::initializer_list<Value> values) {
    const std::string_view words = MessageOf(key).words;
    // Measured first, so that a message takes one allocation however many values it holds.
    std::size_t size = 0;
    ForEachPiece(words, values, [&size](std::string_view piece) { size += piece.size(); });
    std::string out;
    out.reserve(size);
    ForEachPiece(words, values, [&out](std::string_view piece) { out += piece; });
    return out;
}

std::string_view HazardName(Hazard hazard) noexcept { return MessageOf(hazard).name; }

std::string WhoseWords(TextRole role, std::size_t entry) { return Word(role, {{"n", std::to_string(entry)}}); }

std::string KindKeywords() {
    std::string keywords;
    for (const KindEntry& entry : kKindTable) {
        if (!keywords.empty()) keywords += ", ";
        keywords += entry.keyword;
    }
    return keywords;
}

std::string SetWords(Family family, TextRole role) {
    if (role == TextRole::kList || role == TextRole::kEntry) return Word(Step::kListSet, {{"family", Word(family)}});
    return Word(family);
}

std::string NamelessWords(std::size_t hidden) {
    std::string hides;
    if (hidden == 1) hides = Word(Step::kHidesOne);
    if (hidden > 1) hides = Word(Step::kHidesMany, {{"count", std::to_string(hidden)}});
    return Word(Hazard::kNamelessEntry, {{"hidden", hides}});
}

std::string CappedWords(std::string_view version) {
    return Word(Hazard::kValueCap, {{"version", QuotedText(version)}, {"cap", std::to_string(kDigitValueMax)}});
}

std::string KindShown(std::string_view keyword, bool isNull) {
    return isNull ? Word(Step::kNullKind) : QuotedText(keyword);
}

}  // namespace brimsel::report
