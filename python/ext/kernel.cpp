// The strided kernel: each row's texts read by their columns, then answered over their lengths by JudgeTexts.
#include "kernel.h"

#include "entry/judge.h"

namespace brimsel::python {

void AnswerRows(const Rows (&columns)[3], Py_ssize_t first, Py_ssize_t begin, Py_ssize_t end,
                char* const (&buffers)[3], std::int32_t* out, Py_ssize_t& refused) noexcept {
    for (Py_ssize_t row = begin; row < end; ++row) {
        std::string_view texts[3];
        if (ReadRow(columns[0], row, first, buffers[0], texts[0]) && ReadRow(columns[1], row, first, buffers[1], texts[1]) &&
            ReadRow(columns[2], row, first, buffers[2], texts[2])) {
            out[row] = JudgeTexts(texts[0], texts[1], texts[2].data(), nullptr);
        } else {
            out[row] = kRefused;
            if (refused < 0 || row < refused) refused = row;
        }
    }
}

}  // namespace brimsel::python
