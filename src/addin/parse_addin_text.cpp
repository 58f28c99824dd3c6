// ParseAddinText: a short text is marked once and cut from its marks, a long one by SplitText.
#include "addin/parse_addin_text.h"

#include "text/byte_marks.h"
#include "text/marked_cut.h"

namespace brimsel {

int ParseAddinText(AddinRecord& record, std::string_view text) {
    if (text.size() <= kMarkedTextMax) return ReadAddinText(record, text, MarkedCut<'&', ' ', '-'>(text));
    return ReadAddinText(record, text, SplitCut{});
}

}  // namespace brimsel
