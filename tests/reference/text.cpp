// SplitText and DigitValue, step by step as the rules give them.
#include <algorithm>

#include "reference/reference.h"

namespace brimsel::reference {

// Each byte of delimiters cuts on its own. Empty pieces at the front or in the middle are kept,
// while those at the end are dropped: ",a,,b,," cut at "," gives "", "a", "", "b".
TextList SplitText(std::string text, std::string delimiters) {
    const auto isDelimiter = [&](char byte) { return delimiters.find(byte) != std::string::npos; };
    const auto holdsDelimiter = [&](const std::string& r) { return std::any_of(r.begin(), r.end(), isDelimiter); };
    const auto onlyDelimiters = [&](const std::string& r) { return std::all_of(r.begin(), r.end(), isDelimiter); };

    TextList list;
    std::string rest = text;
    // An empty text takes this path and gives one empty piece, so the list is empty only for a
    // text made wholly of delimiters.
    if (!holdsDelimiter(rest)) {
        list.push_back(rest);
        return list;
    }
    for (;;) {
        if (holdsDelimiter(rest) && onlyDelimiters(rest)) return list;
        const std::size_t p = static_cast<std::size_t>(std::find_if(rest.begin(), rest.end(), isDelimiter) - rest.begin());
        list.push_back(rest.substr(0, p));
        rest.erase(0, p + 1);
        if (!holdsDelimiter(rest)) {
            if (!rest.empty()) list.push_back(rest);
            return list;
        }
    }
}

// Joins all digits and ignores the rest, so "1.10" is 110 and "2.0" is 20.
int DigitValue(std::string text) {
    std::string digits;
    for (const char byte : text)
        if (byte >= '0' && byte <= '9') digits += byte;
    // Leading zeros go before the length test, so that they do not count towards the ten digits.
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    digits.erase(0, first);
    // Ten digits at most reach the loop, which long long holds; larger results stop at the
    // greatest int.
    if (digits.size() > 10) return 2147483647;
    long long value = 0;
    for (const char digit : digits) value = value * 10 + (digit - '0');
    return value > 2147483647 ? 2147483647 : static_cast<int>(value);
}

bool HoldsOnly(const std::string& text, const std::string& others) {
    for (const char byte : text) {
        const bool letter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
        const bool digit = byte >= '0' && byte <= '9';
        if (!letter && !digit && others.find(byte) == std::string::npos) return false;
    }
    return true;
}

}  // namespace brimsel::reference
