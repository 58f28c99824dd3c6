// Word: a message of the table (words/messages.h) with its values filled in.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "report/words/messages.h"

namespace brimsel::report {

// The value that stands for {key} in a message.
struct Value {
    std::string_view key;
    std::string value;
};

// The message's words with each {key} replaced by its value; a key without a value stays as written.
std::string Word(MessageKey key, std::initializer_list<Value> values = {});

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

// A version whose digit value stands at the cap: "\"99999999999\" counts as 2147483647, the cap: ...".
std::string CappedWords(std::string_view version);

// A kind keyword as shown: quoted and escaped, or \N for none.
std::string KindShown(std::string_view keyword, bool isNull);

}  // namespace brimsel::report
