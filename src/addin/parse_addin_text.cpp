// ParseAddinText: a short text is marked once and read from its marks, a long one cut by SplitText.
#include "addin/parse_addin_text.h"

#include "text/byte_marks.h"
#include "text/marked_cut.h"
#include "text/requirement.h"

namespace brimsel {

ParseStatus ReadAddinByRules(AddinRecord& record, std::string_view text, const AddinMarks& marks) {
    return ReadAddinText(record, text, MarkedCut<'&', ' ', '-'>(text, marks));
}

ParseStatus ParseAddinText(AddinRecord& record, std::string_view text) {
    if (text.size() <= kMarkedTextMax) return ReadAddinMarked(record, text, MarkBytes<'&', ' ', '-'>(text));
    return ReadAddinText(record, text, SplitCut{});
}

}  // namespace brimsel
