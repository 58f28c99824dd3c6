// ParseOptionText: a short text is marked once and read from its marks, a long one cut by SplitText.
#include "option/parse_option_text.h"

#include "text/byte_marks.h"
#include "text/marked_cut.h"
#include "text/requirement.h"

namespace brimsel {

ParseStatus ReadOptionByRules(OptionRecord& record, std::string_view text, const OptionMarks& marks) {
    return ReadOptionText(record, text, MarkedCut<'&', ' ', '=', '-'>(text, marks));
}

ParseStatus ParseOptionText(OptionRecord& record, std::string_view text) {
    if (text.size() <= kMarkedTextMax) return ReadOptionMarked(record, text, MarkBytes<'&', ' ', '=', '-'>(text));
    return ReadOptionText(record, text, SplitCut{});
}

}  // namespace brimsel
