// The three kinds' parsers: each failure is the out-of-range access of a list that came back too short.
#include "reference/reference.h"

namespace brimsel::reference {
namespace {

// Two or more pieces fill both fields; exactly one fills the second; none raises.
void ReadPair(const TextList& pieces, std::string& first, std::string& second) {
    // Pieces past the second are ignored. Two spaces in a row make an empty piece, so "A  1" gives
    // first "A" and second "". With one piece, first keeps the value it had; with none, at(0)
    // raises.
    if (pieces.size() >= 2) {
        first = pieces.at(0);
        second = pieces.at(1);
    } else {
        second = pieces.at(0);
    }
}

}  // namespace

int ParseSystemText(SystemRecord& record, std::string text) {
    const TextList parts = SplitText(text, "&");
    // "A 1&" gives one part, as an empty tail is dropped, and so reads as having no requirement. A
    // lone "&" gives no parts, and at(0) below raises.
    if (parts.size() >= 2) {
        ReadPair(SplitText(parts.at(0), " "), record.name, record.version);
        ReadPair(SplitText(parts.at(1), " "), record.requiredName, record.requiredVersion);
    } else {
        ReadPair(SplitText(parts.at(0), " "), record.name, record.version);
        record.requiredName = "";
        record.requiredVersion = "0";
    }
    return 0;
}

int ParseOptionText(OptionRecord& record, std::string text) {
    const TextList parts = SplitText(text, "&");
    if (parts.size() <= 1) {
        record.requiredName = "";
        record.requiredVersion = "0";
    } else {
        ReadPair(SplitText(parts.at(1), " "), record.requiredName, record.requiredVersion);
    }
    record.isOn = 0;
    const TextList main = SplitText(parts.at(0), "=");
    // "A-1=" also gives one piece here and so counts as on.
    if (main.size() <= 1) {
        record.state = "ON";
        record.isOn = 1;
    } else {
        record.state = main.at(1);
        // Only the exact text "ON" sets the flag; any other state leaves it 0.
        if (record.state == "ON") record.isOn = 1;
    }
    const TextList head = SplitText(main.at(0), "-");
    // Raises when the part before '=' is only dashes, since the list is then empty.
    const std::string first = head.at(0);
    if (head.size() == 1) {
        record.name = first;
        record.version = "0";
        return 0;
    }
    // "-1" is cut into "" and "1" and fails here; "A--1" has an empty second piece and fails on
    // the next test.
    if (head.at(0).empty()) return kInvalid;
    if (head.at(1).empty()) return kInvalid;
    record.name = head.at(0);
    record.version = head.at(1);
    return 0;
}

int ParseAddinText(AddinRecord& record, std::string text) {
    const TextList parts = SplitText(text, "&");
    if (parts.size() <= 1) {
        record.requiredName = "";
        record.requiredVersion = "0";
    } else {
        ReadPair(SplitText(parts.at(1), " "), record.requiredName, record.requiredVersion);
    }
    const TextList head = SplitText(parts.at(0), "-");
    record.name = "";
    record.version = "";
    // Unlike an option, an add-in without a version loses its name: "A" reads as name "" and
    // version "0", which CheckAddin matches to any candidate. A lone "-" gives the same result and
    // does not raise.
    if (head.size() <= 1) {
        record.name = "";
        record.version = "0";
        return 0;
    }
    if (head.at(0).empty()) return kInvalid;
    if (head.at(1).empty()) return kInvalid;
    record.name = head.at(0);
    record.version = head.at(1);
    return 0;
}

}  // namespace brimsel::reference
