// ParseSystemText: a short text is marked once and read from its marks, a long one cut by SplitText.
#include "system/parse_system_text.h"

#include "text/byte_marks.h"
#include "text/marked_cut.h"
#include "text/plain_cut.h"
#include "text/read_tokens.h"
#include "text/requirement.h"

namespace brimsel {

int ReadSystemMarked(SystemRecord& record, std::string_view text, const SystemMarks& marks) {
    const std::size_t size = text.size();
    std::size_t amp = 0;
    std::size_t space = 0;
    std::size_t requiredSpace = 0;
    // The common shape, each piece read straight off the marks; every other one by the full rules.
    if (size > 0 && PlainCut(marks[0], 0, size, amp) && PlainCut(marks[1], 0, amp, space) &&
        (amp == size || PlainCut(marks[1], amp + 1, size, requiredSpace))) {
        ReadPlainTokens(text, 0, space, amp, record.name, record.version);
        ReadPlainRequirement(text, amp, requiredSpace, record.requiredName, record.requiredVersion);
        return 0;
    }
    return ReadSystemText(record, text, MarkedCut<'&', ' '>(text, marks));
}

int ParseSystemText(SystemRecord& record, std::string_view text) {
    if (text.size() <= kMarkedTextMax) return ReadSystemMarked(record, text, MarkBytes<'&', ' '>(text));
    return ReadSystemText(record, text, SplitCut{});
}

}  // namespace brimsel
