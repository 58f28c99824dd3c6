// Word: a message of the table (words/messages.h) with its values filled in.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "report/words/messages.h"

namespace brimsel::report {

// The value that stands for {key} in a message, written straight into the words: a text as it is, a text as
// QuotedText shows it, a number, or another message with values of its own. A value holds no text of its own:
// what it points to must outlive the words' writing, as the temporaries of one expression do.
struct Value {
    enum class Form : std::uint8_t { kText, kQuoted, kNumber, kMessage };

    constexpr Value(std::string_view key_, std::string_view text_) noexcept : key(key_), text(text_) {}
    constexpr Value(std::string_view key_, MessageKey message_, std::initializer_list<Value> values_ = {}) noexcept
        : key(key_), form(Form::kMessage), message(message_), inner(values_.begin()), innerCount(values_.size()) {}
    constexpr Value(std::string_view key_, MessageKey message_, const Value* inner_, std::size_t innerCount_) noexcept
        : key(key_), form(Form::kMessage), message(message_), inner(inner_), innerCount(innerCount_) {}

    std::string_view key;
    Form form = Form::kText;
    std::string_view text;
    std::uint64_t number = 0;  // its magnitude, and whether it is below 0
    bool negative = false;
    MessageKey message = Step::kKind;
    const Value* inner = nullptr;  // the nested message's values
    std::size_t innerCount = 0;
};

// A text in quotes, as QuotedText shows it.
constexpr Value Quoted(std::string_view key, std::string_view text) noexcept {
    Value value(key, text);
    value.form = Value::Form::kQuoted;
    return value;
}

template <std::integral N>
constexpr Value Number(std::string_view key, N number) noexcept {
    Value value(key, std::string_view());
    value.form = Value::Form::kNumber;
    value.negative = number < 0;
    // Negated in the unsigned type, so that the lowest value of a signed one has its magnitude too.
    value.number = value.negative ? std::uint64_t{0} - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
    return value;
}

// The message's words with each {key} replaced by its value, appended to out; a key without a value stays as
// written, and a key given twice takes the first value.
void AppendWord(std::string& out, MessageKey key, std::initializer_list<Value> values = {});
void AppendWord(std::string& out, MessageKey key, const Value* values, std::size_t count);

// The same words as a string of their own.
std::string Word(MessageKey key, std::initializer_list<Value> values = {});

// A fix-it note's words, which hold no key.
std::string_view FixWords(Fix fix) noexcept;

// A hazard's name, as lint shows it in brackets.
std::string_view HazardName(Hazard hazard) noexcept;

// "the candidate", "the installed text", "the installed list" or "entry N".
std::string WhoseWords(TextRole role, std::size_t entry);

// The six kind keywords, comma-separated, in the order of the library's kind table.
std::string KindKeywords();

// The set a refused byte lies outside: "SYSTEM", or "OPTION list" for an installed list.
std::string SetWords(Family family, TextRole role);

// A nameless entry that decides, and the entries it hides: "has no name: it decides for every candidate, ...".
std::string NamelessWords(std::size_t hidden);
// The same, appended to out.
void AppendNamelessWords(std::string& out, std::size_t hidden);

// A version whose digit value stands at the cap: "\"99999999999\" counts as 2147483647, the cap: ...".
std::string CappedWords(std::string_view version);

// A kind keyword as shown: quoted and escaped, or \N for none.
std::string KindShown(std::string_view keyword, bool isNull);

}  // namespace brimsel::report
