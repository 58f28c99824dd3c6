// ParseOptionText: a short text is marked once and cut from its marks, a long one by SplitText.
#include "option/parse_option_text.h"

#include "text/byte_marks.h"
#include "text/marked_cut.h"

namespace brimsel {

int ParseOptionText(OptionRecord& record, std::string_view text) {
    if (text.size() <= kMarkedTextMax) return ReadOptionText(record, text, MarkedCut<'&', ' ', '=', '-'>(text));
    return ReadOptionText(record, text, SplitCut{});
}

}  // namespace brimsel
