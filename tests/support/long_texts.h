// LongTexts: long version texts and lists built from each kind's fields, for holding the library against the rules.
#pragma once

#include <cstddef>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace brimsel {

// Long texts built from each kind's fields, with names alike but for one byte and values around the cap.
class LongTexts {
public:
    explicit LongTexts(unsigned seed) : random_(seed) {}

    std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    bool OneIn(std::size_t n) { return Below(n) == 0; }

    std::string Filler(std::size_t length, const std::string& bytes) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += bytes[Below(bytes.size())];
        return text;
    }

    // Three names: one of 1 to 200 bytes, the same with its last byte changed, and a prefix of it.
    void NewNames(bool spacesInside) {
        const std::size_t length = OneIn(2) ? 1 + Below(20) : 30 + Below(170);
        std::string first = "N" + Filler(length - 1, spacesInside ? "abcXYZ09 ." : "abcXYZ09.");
        std::string second = first;
        second.back() = second.back() == 'q' ? 'r' : 'q';
        names_ = {first, second, first.substr(0, 1 + Below(first.size()))};
    }
    const std::string& Name() { return names_[Below(names_.size())]; }

    std::string Version() {
        static const char* const kVersions[] = {"0",          "1.0",         "1.10",       "1.2.0",       "2.0",
                                                "1.9",        "2147483646",  "2147483647", "2147483648",  "21474836470",
                                                "2.147.483.647", "214748364.8", "99999999999", "0002147483647", "V1R3"};
        switch (Below(4)) {
            case 0: return Filler(1 + Below(12), "0123456789.");
            case 1: return Filler(20 + Below(80), "0123456789.");
            default: return kVersions[Below(std::size(kVersions))];
        }
    }

    std::string Requirement(bool withName) {
        std::string text = "&";
        if (withName) text += (OneIn(2) ? Name() : std::string("BASE")) + " ";
        return text + Version();
    }

    std::string SystemText() {
        std::string text = OneIn(5) ? Version() : Name() + " " + Version();
        if (OneIn(2)) text += Requirement(OneIn(2));
        return Scramble(text, " &");
    }

    std::string OptionText() {
        static const char* const kStates[] = {"ON", "OFF", "on", "", " ON", "ON "};
        std::string text = OneIn(8) ? std::string() : Name();
        if (!OneIn(5)) text += "-" + Version();
        if (OneIn(2)) text += std::string("=") + kStates[Below(std::size(kStates))];
        if (OneIn(2)) text += Requirement(OneIn(2));
        return Scramble(text, "&=- ");
    }

    std::string AddinText() {
        std::string text = OneIn(8) ? Version() : Name() + "-" + Version();
        if (OneIn(2)) text += Requirement(OneIn(2));
        return Scramble(text, "&- ");
    }

    // Now and then a delimiter or an allowed byte put in at a random place.
    std::string Scramble(std::string text, const std::string& delimiters) {
        while (OneIn(6)) text.insert(Below(text.size() + 1), 1, delimiters[Below(delimiters.size())]);
        return text;
    }

    // Entries of 30 to 300 bytes or short ones, with stray separators at either end now and then.
    template <class Entry>
    std::vector<std::string> Entries(Entry entry) {
        const bool longEntries = OneIn(2);
        const std::size_t count = 1 + Below(longEntries ? 24 : 80);
        std::vector<std::string> entries;
        for (std::size_t i = 0; i < count; ++i) {
            std::string text = entry();
            if (longEntries && text.size() < 30) text = entry() + "&" + Filler(30 + Below(240), "abc 09.");
            entries.push_back(text);
        }
        return entries;
    }

    std::string Join(const std::vector<std::string>& entries) {
        std::string list = OneIn(8) ? "," : "";
        for (std::size_t i = 0; i < entries.size(); ++i) list += (i == 0 ? "" : OneIn(20) ? ",," : ",") + entries[i];
        if (OneIn(4)) list += OneIn(2) ? "," : ",,,";
        return list;
    }

private:
    std::mt19937 random_;
    std::vector<std::string> names_;
};

}  // namespace brimsel
