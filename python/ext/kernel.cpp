// The strided kernel: each row's texts read by their columns, then answered over their lengths by JudgeTexts.
#include "kernel.h"

#include "entry/judge.h"

namespace brimsel::python {
namespace {

// A column of another form than the loop was built for: out of line, so that the loop keeps its registers.
[[gnu::noinline]] bool ReadOtherRow(const Rows& rows, Py_ssize_t row, Py_ssize_t first, char* buffer,
                                    std::string_view& text) noexcept {
    return ReadRow(rows, row, first, buffer, text);
}

// A row's text in a loop built for columns of kForm: one text for every row read in place, any other form
// out of line.
template <Rows::Form kForm>
[[gnu::always_inline]] inline bool ReadRowIn(const Rows& rows, Py_ssize_t row, Py_ssize_t first, char* buffer,
                                             std::string_view& text) noexcept {
    if (rows.form == kForm) return ReadRowAs<kForm>(rows, row, first, buffer, text);
    if (rows.form == Rows::Form::kOne) return ReadRowAs<Rows::Form::kOne>(rows, row, first, buffer, text);
    return ReadOtherRow(rows, row, first, buffer, text);
}

// The rows' loop built for columns of kForm, so that no row asks each column's form again.
template <Rows::Form kForm>
void AnswerRowsIn(const Rows (&columns)[3], Py_ssize_t first, Py_ssize_t begin, Py_ssize_t end,
                  char* const (&buffers)[3], std::int32_t* out, Py_ssize_t& refused) noexcept {
    for (Py_ssize_t row = begin; row < end; ++row) {
        std::string_view texts[3];
        if (ReadRowIn<kForm>(columns[0], row, first, buffers[0], texts[0]) &&
            ReadRowIn<kForm>(columns[1], row, first, buffers[1], texts[1]) &&
            ReadRowIn<kForm>(columns[2], row, first, buffers[2], texts[2])) {
            out[row] = JudgeTexts(texts[0], texts[1], texts[2].data(), nullptr);
        } else {
            out[row] = kRefused;
            if (refused < 0 || row < refused) refused = row;
        }
    }
}

}  // namespace

void AnswerRows(const Rows (&columns)[3], Py_ssize_t first, Py_ssize_t begin, Py_ssize_t end,
                char* const (&buffers)[3], std::int32_t* out, Py_ssize_t& refused) noexcept {
    // The loop is built for the form of the first column that holds a text a row.
    Rows::Form form = Rows::Form::kOne;
    for (const Rows& column : columns)
        if (form == Rows::Form::kOne) form = column.form;
    switch (form) {
        case Rows::Form::kBytes: return AnswerRowsIn<Rows::Form::kBytes>(columns, first, begin, end, buffers, out, refused);
        case Rows::Form::kUcs4: return AnswerRowsIn<Rows::Form::kUcs4>(columns, first, begin, end, buffers, out, refused);
        case Rows::Form::kCodes: return AnswerRowsIn<Rows::Form::kCodes>(columns, first, begin, end, buffers, out, refused);
        // Columns of one text each, which check_many refuses before it answers, read as any loop reads them.
        case Rows::Form::kOne:
        case Rows::Form::kTexts: return AnswerRowsIn<Rows::Form::kTexts>(columns, first, begin, end, buffers, out, refused);
    }
}

}  // namespace brimsel::python
