// ParseSystemText: a short text is marked once and cut from its marks, a long one by SplitText.
#include "system/parse_system_text.h"

#include "text/byte_marks.h"
#include "text/marked_cut.h"

namespace brimsel {

int ParseSystemText(SystemRecord& record, std::string_view text) {
    if (text.size() <= kMarkedTextMax) return ReadSystemText(record, text, MarkedCut<'&', ' '>(text));
    return ReadSystemText(record, text, SplitCut{});
}

}  // namespace brimsel
