// ParseSystemText: a short text is marked once and read from its marks, a long one cut by SplitText.
#include "system/parse_system_text.h"

#include "text/byte_marks.h"
#include "text/marked_cut.h"

namespace brimsel {

ParseStatus ReadSystemByRules(SystemRecord& record, std::string_view text, const SystemMarks& marks) {
    return ReadSystemText(record, text, MarkedCut<'&', ' '>(text, marks));
}

ParseStatus ParseSystemText(SystemRecord& record, std::string_view text) {
    if (text.size() <= kMarkedTextMax) return ReadSystemMarked(record, text, MarkBytes<'&', ' '>(text));
    return ReadSystemText(record, text, SplitCut{});
}

}  // namespace brimsel
