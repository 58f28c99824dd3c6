// Word: the table's words, each {key} filled in.
#include "report/words/words.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "report/words/decimal.h"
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

// messages.h holds the table to one message for every key.
std::size_t SlotOf(MessageKey key) noexcept { return kSlots[kTopicStart[static_cast<std::size_t>(key.topic)] + key.id]; }

const Message& MessageOf(MessageKey key) noexcept { return kMessages[SlotOf(key)]; }

// A message cut at its keys, once, when the program is built: words to copy, or a {key} to fill in.
struct Piece {
    std::uint16_t at = 0;  // in the message's words; a key's name, without its braces
    std::uint16_t size = 0;
    bool key = false;
};

// Hands each piece of words to piece, in order; an empty run of words between two keys makes none.
template <class Take>
constexpr void CutMessage(std::string_view words, Take take) {
    for (std::size_t i = 0; i < words.size();) {
        const std::size_t open = words.find('{', i);
        const std::size_t runEnd = open == std::string_view::npos ? words.size() : open;
        if (runEnd > i) take(Piece{static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(runEnd - i), false});
        if (open == std::string_view::npos) break;
        const std::size_t close = words.find('}', open);
        take(Piece{static_cast<std::uint16_t>(open + 1), static_cast<std::uint16_t>(close - open - 1), true});
        i = close + 1;
    }
}

consteval bool EachKeyClosed() {
    for (const Message& message : kMessages) {
        const std::string_view words = message.words;
        for (std::size_t open = words.find('{'); open != std::string_view::npos; open = words.find('{', open + 1)) {
            const std::size_t close = words.find('}', open);
            if (close == std::string_view::npos || close == open + 1 ||
                words.substr(open + 1, close - open - 1).find('{') != std::string_view::npos)
                return false;
        }
        if (words.size() > 0xFFFF) return false;
    }
    return true;
}
static_assert(EachKeyClosed(), "each {key} of a message is named and closed, and no message outgrows its pieces' offsets");

constexpr std::size_t kPieceCount = [] {
    std::size_t count = 0;
    for (const Message& message : kMessages) CutMessage(message.words, [&count](Piece) { ++count; });
    return count;
}();

// Each message's pieces, from kFirstPiece[i] to kFirstPiece[i + 1] for kMessages[i].
constexpr auto kPieces = [] {
    std::array<Piece, kPieceCount> pieces{};
    std::size_t at = 0;
    for (const Message& message : kMessages) CutMessage(message.words, [&](Piece piece) { pieces[at++] = piece; });
    return pieces;
}();

constexpr auto kFirstPiece = [] {
    std::array<std::uint16_t, std::size(kMessages) + 1> first{};
    for (std::size_t i = 0; i < std::size(kMessages); ++i) {
        std::size_t count = 0;
        CutMessage(kMessages[i].words, [&count](Piece) { ++count; });
        first[i + 1] = static_cast<std::uint16_t>(first[i] + count);
    }
    return first;
}();

// The bytes of each message's words, to make room for them at once.
constexpr auto kWordsSize = [] {
    std::array<std::uint16_t, std::size(kMessages)> size{};
    for (std::size_t i = 0; i < std::size(kMessages); ++i)
        for (std::size_t p = kFirstPiece[i]; p < kFirstPiece[i + 1]; ++p)
            if (!kPieces[p].key) size[i] = static_cast<std::uint16_t>(size[i] + kPieces[p].size);
    return size;
}();

// Keys are a few bytes long, and most of a message's differ in their first: compared here, not by a call.
bool SameKey(std::string_view key, const char* wanted, std::size_t size) noexcept {
    if (key.size() != size) return false;
    for (std::size_t i = 0; i < size; ++i)
        if (key[i] != wanted[i]) return false;
    return true;
}

void AppendValue(std::string& out, const Value& value) {
    switch (value.form) {
        case Value::Form::kText: out += value.text; return;
        case Value::Form::kQuoted: AppendQuotedText(out, value.text); return;
        case Value::Form::kNumber: AppendDecimal(out, value.number, value.negative); return;
        case Value::Form::kMessage: {
            const std::size_t slot = SlotOf(value.message);
            // Most messages given as values are words alone, with no key to fill in.
            if (kFirstPiece[slot + 1] - kFirstPiece[slot] == 1 && !kPieces[kFirstPiece[slot]].key)
                out += kMessages[slot].words;
            else
                AppendWord(out, value.message, value.inner, value.innerCount);
            return;
        }
    }
}

}  // namespace

void AppendWord(std::string& out, MessageKey key, const Value* values, std::size_t count) {
    const std::size_t slot = SlotOf(key);
    const char* const words = kMessages[slot].words.data();
    for (std::size_t p = kFirstPiece[slot]; p < kFirstPiece[slot + 1]; ++p) {
        const Piece& piece = kPieces[p];
        if (!piece.key) {
            out.append(words + piece.at, piece.size);
            continue;
        }
        const Value* found = nullptr;
        for (std::size_t v = 0; v < count && found == nullptr; ++v)
            if (SameKey(values[v].key, words + piece.at, piece.size)) found = &values[v];
        if (found != nullptr)
            AppendValue(out, *found);
        else
            out.append(words + piece.at - 1, piece.size + 2u);
    }
}

void AppendWord(std::string& out, MessageKey key, std::initializer_list<Value> values) {
    AppendWord(out, key, values.begin(), values.size());
}

std::string Word(MessageKey key, std::initializer_list<Value> values) {
    std::string out;
    // The words between the keys, and room for a few values beside them, so that most messages take one allocation.
    out.reserve(kWordsSize[SlotOf(key)] + 32 * values.size());
    AppendWord(out, key, values.begin(), values.size());
    return out;
}

consteval bool NoFixHasKeys() {
    for (const Message& message : kMessages)
        if (message.key.topic == MessageKey::Topic::kFix && message.words.find('{') != std::string_view::npos) return false;
    return true;
}
static_assert(NoFixHasKeys(), "a fix-it note's words are written as the table holds them");

std::string_view FixWords(Fix fix) noexcept { return MessageOf(fix).words; }

std::string_view HazardName(Hazard hazard) noexcept { return MessageOf(hazard).name; }

std::string WhoseWords(TextRole role, std::size_t entry) { return Word(role, {Number("n", entry)}); }

std::string KindKeywords() {
    std::string keywords;
    for (const KindEntry& entry : kKindTable) {
        if (!keywords.empty()) keywords += ", ";
        keywords += entry.keyword;
    }
    return keywords;
}

std::string SetWords(Family family, TextRole role) {
    if (role == TextRole::kList || role == TextRole::kEntry) return Word(Step::kListSet, {{"family", family}});
    return Word(family);
}

void AppendNamelessWords(std::string& out, std::size_t hidden) {
    const Value count = Number("count", hidden);
    AppendWord(out, Hazard::kNamelessEntry,
               {hidden == 0   ? Value("hidden", "")
                : hidden == 1 ? Value("hidden", Step::kHidesOne)
                              : Value("hidden", Step::kHidesMany, &count, 1)});
}

std::string NamelessWords(std::size_t hidden) {
    std::string words;
    AppendNamelessWords(words, hidden);
    return words;
}

std::string CappedWords(std::string_view version) {
    return Word(Hazard::kValueCap, {Quoted("version", version), Number("cap", kDigitValueMax)});
}

std::string KindShown(std::string_view keyword, bool isNull) {
    return isNull ? Word(Step::kNullKind) : QuotedText(keyword);
}

}  // namespace brimsel::report
