// ParseOptionText: a short text is marked once and read from its marks, a long one cut by SplitText.
#include "option/parse_option_text.h"

#include "text/byte_marks.h"
#include "text/marked_cut.h"
#include "text/plain_cut.h"
#include "text/requirement.h"

namespace brimsel {

int ReadOptionMarked(OptionRecord& record, std::string_view text, const OptionMarks& marks) {
    const std::size_t size = text.size();
    std::size_t amp = 0;
    std::size_t space = 0;
    std::size_t equals = 0;
    std::size_t dash = 0;
    // The common shape, each piece read straight off the marks; every other one by the full rules.
    if (size > 0 && PlainCut(marks[0], 0, size, amp) && (amp == size || PlainCut(marks[1], amp + 1, size, space)) &&
        PlainCut(marks[2], 0, amp, equals) && PlainCut(marks[3], 0, equals, dash)) {
        ReadPlainRequirement(text, amp, space, record.requiredName, record.requiredVersion);
        if (equals == amp) {
            record.state = "ON";
            record.isOn = 1;
        } else {
            record.state = text.substr(equals + 1, amp - equals - 1);
            record.isOn = record.state == "ON" ? 1 : 0;
        }
        record.name = text.substr(0, dash);
        record.version = dash == equals ? std::string_view("0") : text.substr(dash + 1, equals - dash - 1);
        return 0;
    }
    return ReadOptionText(record, text, MarkedCut<'&', ' ', '=', '-'>(text, marks));
}

int ParseOptionText(OptionRecord& record, std::string_view text) {
    if (text.size() <= kMarkedTextMax) return ReadOptionMarked(record, text, MarkBytes<'&', ' ', '=', '-'>(text));
    return ReadOptionText(record, text, SplitCut{});
}

}  // namespace brimsel
