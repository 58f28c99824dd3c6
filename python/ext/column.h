// One of check_many's three arguments read as rows: one text, texts copied out of objects, or an array in place.
#pragma once
#include "arena.h"
#include "rows.h"
#include "state.h"
#include "text/word.h"

namespace brimsel::python {

// On cache lines of its own: every thread reads it at every row, and the calling thread's stack is written.
struct alignas(64) Column {
    const char* name = nullptr;
    Rows rows;
    Py_ssize_t count = -1;        // rows; -1 for one text
    PyObject* source = nullptr;   // kTexts: a list, tuple or NumPy object array; kCodes: the categories
    const char* items = nullptr;  // kTexts: the source's object pointers, found again before each copy
    Py_ssize_t itemStride = 0;
    const char** copies = nullptr;  // kTexts: a round's texts, in the call's pages
    std::string_view* categories = nullptr;  // kCodes: the categories' texts, from the C allocator
};

// Reads an argument: a text (or missing value) for every row, a list, tuple or NumPy array of dtype object,
// S or U, or, with categories, an integer array of codes into them; false with an exception set.
bool OpenColumn(PyObject* source, PyObject* categories, const char* name, ModuleState& state, Arena& arena,
                Column& column);

void CloseColumn(Column& column) noexcept;

// Points a kTexts column at its items again; false with RuntimeError for a column whose length changed.
bool FindItems(Column& column);

// A recent copy, found by its text's first and last words and length: a text of up to two words is matched
// without reading the copy.
struct RecentCopy {
    Word head;              // the first word, or a shorter text's bytes with zeros above them
    Word tail;              // the last word; zero for a text under a word
    std::size_t sizeAndOne;  // the text's length and one, so that an unused entry, all zeros, matches no text
    const char* copy;
};

// Columns hold few texts many times over, as one object (pandas') or many (csv.reader's): each is copied once.
struct Seen {
    struct {
        PyObject* object;
        const char* copy;
    } objects[256];               // by the object's address: a text seen in the same object is not read again
    RecentCopy recent[64][2];     // by a mix of the words and the length; the first of each pair the newer
};

// Copies rows [begin, end) of count kTexts columns into their copies, from the round's first row, under the
// calling thread's hold of the interpreter's lock; a row that needs Python to be read is left kUnread and lowers
// unread. seen holds one table for each column.
void CopyRows(Column* const* columns, int count, Py_ssize_t first, Py_ssize_t begin, Py_ssize_t end,
              const ModuleState& state, Arena& arena, Seen* seen, Py_ssize_t& unread) noexcept;

// Reads the rows that a thread left kUnread, from row from; false with check's exception, and the row in
// failedRow, for the first that check would refuse. Under the interpreter's lock.
bool ReadUnread(Column* const* columns, int count, Py_ssize_t first, Py_ssize_t from, Py_ssize_t end,
                ModuleState& state, Arena& arena, Py_ssize_t& failedRow);

// Raises check's error for a row that the kernel could not read in this column, or returns false when the
// column read it.
bool RaiseRefused(const Column& column, Py_ssize_t row, ModuleState& state);

}  // namespace brimsel::python
