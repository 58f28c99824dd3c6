// ParseAddinText: a short text is marked once and read from its marks, a long one cut by SplitText.
#include "addin/parse_addin_text.h"

#include "text/byte_marks.h"
#include "text/marked_cut.h"
#include "text/plain_cut.h"
#include "text/requirement.h"

namespace brimsel {

int ReadAddinMarked(AddinRecord& record, std::string_view text, const AddinMarks& marks) {
    const std::size_t size = text.size();
    std::size_t amp = 0;
    std::size_t space = 0;
    std::size_t dash = 0;
    // The common shape, each piece read straight off the marks; every other one by the full rules.
    if (size > 0 && PlainCut(marks[0], 0, size, amp) && (amp == size || PlainCut(marks[1], amp + 1, size, space)) &&
        PlainCut(marks[2], 0, amp, dash)) {
        ReadPlainRequirement(text, amp, space, record.requiredName, record.requiredVersion);
        if (dash == amp) {
            record.name = "";
            record.version = "0";
        } else {
            record.name = text.substr(0, dash);
            record.version = text.substr(dash + 1, amp - dash - 1);
        }
        return 0;
    }
    return ReadAddinText(record, text, MarkedCut<'&', ' ', '-'>(text, marks));
}

int ParseAddinText(AddinRecord& record, std::string_view text) {
    if (text.size() <= kMarkedTextMax) return ReadAddinMarked(record, text, MarkBytes<'&', ' ', '-'>(text));
    return ReadAddinText(record, text, SplitCut{});
}

}  // namespace brimsel
