// The strided kernel: answers a range of rows, each row's three texts read by its column's form.
#pragma once
#include <cstdint>

#include "rows.h"

namespace brimsel::python {

// Not a result code: marks a row that a thread could not read, which the calling thread then names.
inline constexpr std::int32_t kRefused = INT32_MIN;

// Answers rows [begin, end) of the round that starts at first into out; lowers refused to the first row
// it could not read. Each column's buffer holds BufferBytes of it; no call into Python.
void AnswerRows(const Rows (&columns)[3], Py_ssize_t first, Py_ssize_t begin, Py_ssize_t end,
                char* const (&buffers)[3], std::int32_t* out, Py_ssize_t& refused) noexcept;

}  // namespace brimsel::python
