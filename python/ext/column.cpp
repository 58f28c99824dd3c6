// check_many's arguments read as rows: the column forms, the copies of texts in objects, and refused rows' errors.
#include "column.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "text/same_text.h"
#include "text/word.h"

namespace brimsel::python {
namespace {

inline PyObject* ItemAt(const char* items, Py_ssize_t stride, Py_ssize_t row) {
    PyObject* object = *reinterpret_cast<PyObject* const*>(items + row * stride);
    return object == nullptr ? Py_None : object;  // an unset slot of an object array, which NumPy reads as None
}

inline PyObject* Item(const Column& column, Py_ssize_t row) { return ItemAt(column.items, column.itemStride, row); }

bool RefuseSource(PyObject* source, const char* name) {
    PyErr_Format(PyExc_TypeError,
                 "%s must be a sequence of texts (list, tuple, NumPy array, pandas Series) or one text, not %.100s", name,
                 Py_TYPE(source)->tp_name);
    return false;
}

PyArrayObject* OneDimensional(PyObject* source, const char* name) {
    PyArrayObject* array = reinterpret_cast<PyArrayObject*>(source);
    if (PyArray_NDIM(array) == 1) return array;
    PyErr_Format(PyExc_ValueError, "%s must be one-dimensional, not of %d dimensions", name, PyArray_NDIM(array));
    return nullptr;
}

bool OpenCodes(PyObject* source, PyObject* categories, const char* name, ModuleState& state, Arena& arena,
               Column& column) {
    PyArrayObject* codes = PyArray_Check(source) ? OneDimensional(source, name) : nullptr;
    if (codes == nullptr) {
        if (!PyErr_Occurred()) PyErr_Format(PyExc_TypeError, "%s: categorical codes must be a NumPy array", name);
        return false;
    }
    const Py_ssize_t width = PyArray_ITEMSIZE(codes);
    if (!PyArray_ISSIGNED(codes) || !PyArray_ISNOTSWAPPED(codes) || (width != 1 && width != 2 && width != 4 && width != 8)) {
        PyErr_Format(PyExc_TypeError, "%s: categorical codes must be signed integers of this machine's order", name);
        return false;
    }
    PyObject* all = PySequence_Fast(categories, "categories must be a sequence");
    if (all == nullptr) return false;
    const Py_ssize_t count = PySequence_Fast_GET_SIZE(all);
    column.categories =
        static_cast<std::string_view*>(std::malloc(sizeof(std::string_view) * static_cast<std::size_t>(count + 1)));
    if (column.categories == nullptr) {
        Py_DECREF(all);
        PyErr_NoMemory();
        return false;
    }
    for (Py_ssize_t k = 0; k < count; ++k) {
        Text text;
        const char* copy = nullptr;
        // A category that is no text is refused at the first row that names it, as check would refuse it.
        if (!ReadText(PySequence_Fast_GET_ITEM(all, k), Label{name}, &state, text)) {
            PyErr_Clear();
            copy = kUnread;
        } else if (!Keep(arena, text, copy)) {
            Py_DECREF(all);
            PyErr_NoMemory();
            return false;
        }
        column.categories[k] =
            copy == nullptr ? std::string_view() : std::string_view(copy, static_cast<std::size_t>(text.size));
    }
    Py_DECREF(all);
    column.source = categories;
    column.count = PyArray_DIM(codes, 0);
    column.rows.form = Rows::Form::kCodes;
    column.rows.data = static_cast<const char*>(PyArray_DATA(codes));
    column.rows.stride = PyArray_STRIDE(codes, 0);
    column.rows.width = width;
    column.rows.categories = column.categories;
    column.rows.categoryCount = count;
    return true;
}

bool OpenArray(PyObject* source, const char* name, Column& column) {
    PyArrayObject* array = OneDimensional(source, name);
    if (array == nullptr) return false;
    column.count = PyArray_DIM(array, 0);
    switch (PyArray_TYPE(array)) {
        case NPY_OBJECT:
            column.rows.form = Rows::Form::kTexts;
            column.source = source;
            return true;
        case NPY_STRING:
            column.rows.form = Rows::Form::kBytes;
            break;
        case NPY_UNICODE:
            if (!PyArray_ISNOTSWAPPED(array)) {
                PyErr_Format(PyExc_TypeError, "%s is a NumPy array of dtype %S, not of this machine's byte order", name,
                             reinterpret_cast<PyObject*>(PyArray_DESCR(array)));
                return false;
            }
            column.rows.form = Rows::Form::kUcs4;
            break;
        default:
            PyErr_Format(PyExc_TypeError, "%s is a NumPy array of dtype %S, which holds no texts; use dtype object, S or U",
                         name, reinterpret_cast<PyObject*>(PyArray_DESCR(array)));
            return false;
    }
    column.rows.data = static_cast<const char*>(PyArray_DATA(array));
    column.rows.width = PyArray_ITEMSIZE(array);
    column.rows.stride = PyArray_STRIDE(array, 0);
    return true;
}

}  // namespace

bool OpenColumn(PyObject* source, PyObject* categories, const char* name, ModuleState& state, Arena& arena,
                Column& column) {
    column.name = name;
    if (categories != Py_None) return OpenCodes(source, categories, name, state, arena, column);
    if (PyList_Check(source) || PyTuple_Check(source)) {
        column.rows.form = Rows::Form::kTexts;
        column.source = source;
        column.count = Py_SIZE(source);
        return true;
    }
    if (PyArray_Check(source)) return OpenArray(source, name, column);
    Text text;
    const bool text_like = PyUnicode_Check(source) || PyBytes_Check(source);
    if (!ReadText(source, Label{name}, &state, text)) {
        if (text_like) return false;
        PyErr_Clear();
        return RefuseSource(source, name);
    }
    if (text.bytes != nullptr) column.rows.one = std::string_view(text.bytes, static_cast<std::size_t>(text.size));
    return true;
}

void CloseColumn(Column& column) noexcept {
    std::free(column.copies);
    std::free(column.categories);
    column.copies = nullptr;
    column.categories = nullptr;
}

bool FindItems(Column& column) {
    PyObject* source = column.source;
    PyArrayObject* array = PyArray_Check(source) ? reinterpret_cast<PyArrayObject*>(source) : nullptr;
    if ((array != nullptr ? PyArray_DIM(array, 0) : Py_SIZE(source)) != column.count) {
        PyErr_Format(PyExc_RuntimeError, "%s changed its length during check_many", column.name);
        return false;
    }
    if (array != nullptr) {
        column.items = static_cast<const char*>(PyArray_DATA(array));
        column.itemStride = PyArray_STRIDE(array, 0);
    } else {
        column.items = reinterpret_cast<const char*>(PyList_Check(source) ? &PyList_GET_ITEM(source, 0)
                                                                          : &PyTuple_GET_ITEM(source, 0));
        column.itemStride = sizeof(PyObject*);
    }
    return true;
}

namespace {

// A mix of a text's length and its first and last bytes: where its copy may stand in a table of recent copies
// (the top byte), and a mark that tells most other texts from it.
std::uint64_t TextMark(const Text& text) {
    const std::size_t size = static_cast<std::size_t>(text.size);
    const Word head = size < kWordBytes ? LoadUnderWordLe(text.bytes, size) : LoadWordLe(text.bytes);
    const Word tail = size > kWordBytes ? LoadWordLe(text.bytes + size - kWordBytes) : 0;
    return (head ^ (std::uint64_t{tail} * 0x9E3779B97F4A7C15u) ^ size) * 0xFF51AFD7ED558CCDu;
}

// The copy of text: one already made of the same bytes, or a new one; kUnread for a text with a zero byte, which
// the calling thread names, and when no memory is left.
const char* CopyOf(const Text& text, Seen& seen, Arena& arena) {
    if (text.bytes == nullptr) return nullptr;
    const std::uint64_t mark = TextMark(text);
    const std::size_t slot = static_cast<std::size_t>(mark >> 56);
    const char*& recent = seen.copies[slot];
    // A copy holds no zero byte, so a text of the same bytes needs no look for one.
    if (recent != nullptr && seen.marks[slot] == mark &&
        SameText(std::string_view(recent, CopyLength(recent)),
                 std::string_view(text.bytes, static_cast<std::size_t>(text.size))))
        return recent;
    const char* copy;
    if (HasZeroByte(text.bytes, static_cast<std::size_t>(text.size)) || !Keep(arena, text, copy)) return kUnread;
    seen.marks[slot] = mark;
    return recent = copy;
}

}  // namespace

namespace {

// CopyRows over count columns known when built: their items and copies held in registers, not read again from
// the columns after every copy is stored.
template <int kCount>
void CopyColumns(Column* const* columns, Py_ssize_t first, Py_ssize_t begin, Py_ssize_t end, const ModuleState& state,
                 Arena& arena, Seen* seen, Py_ssize_t& unread) noexcept {
    const char* items[kCount];
    Py_ssize_t strides[kCount];
    const char** copies[kCount];
    for (int k = 0; k < kCount; ++k) {
        items[k] = columns[k]->items;
        strides[k] = columns[k]->itemStride;
        copies[k] = columns[k]->copies;
    }
    // Rows: the objects lie anywhere, so the three lines that a str of up to 80 bytes may span are fetched early.
    constexpr Py_ssize_t kAhead = 8;
    for (Py_ssize_t row = begin; row < end; ++row) {
        // A row's texts at once: the objects that one line made (csv.reader, str.split) lie side by side.
        for (int k = 0; k < kCount; ++k) {
            if (row + kAhead < end) {
                const char* ahead = reinterpret_cast<const char*>(ItemAt(items[k], strides[k], row + kAhead));
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
                __builtin_prefetch(ahead + 128);
            }
            PyObject* object = ItemAt(items[k], strides[k], row);
            const char*& copy = copies[k][row - first];
            const std::size_t slot = (reinterpret_cast<std::uintptr_t>(object) >> 4) % std::size(seen[k].objects);
            if (seen[k].objects[slot] == object) {
                copy = seen[k].texts[slot];
                continue;
            }
            Text text;
            // A zero byte, or no memory left: ReadUnread reads the row again and says why.
            copy = ReadPlainly(object, state, text) ? CopyOf(text, seen[k], arena) : kUnread;
            if (copy == kUnread) {
                if (unread < 0 || row < unread) unread = row;
            } else {
                seen[k].objects[slot] = object;
                seen[k].texts[slot] = copy;
            }
        }
    }
}

}  // namespace

void CopyRows(Column* const* columns, int count, Py_ssize_t first, Py_ssize_t begin, Py_ssize_t end,
              const ModuleState& state, Arena& arena, Seen* seen, Py_ssize_t& unread) noexcept {
    switch (count) {
        case 1: return CopyColumns<1>(columns, first, begin, end, state, arena, seen, unread);
        case 2: return CopyColumns<2>(columns, first, begin, end, state, arena, seen, unread);
        default: return CopyColumns<3>(columns, first, begin, end, state, arena, seen, unread);
    }
}

bool ReadUnread(Column* const* columns, int count, Py_ssize_t first, Py_ssize_t from, Py_ssize_t end,
                ModuleState& state, Arena& arena, Py_ssize_t& failedRow) {
    for (Py_ssize_t row = from; row < end; ++row) {
        for (int k = 0; k < count; ++k) {
            Column& column = *columns[k];
            const char*& slot = column.copies[row - first];
            if (slot != kUnread) continue;
            Text text;
            if (!ReadText(Item(column, row), Label{column.name, row}, &state, text)) {
                failedRow = row;
                return false;
            }
            if (!Keep(arena, text, slot)) {
                PyErr_NoMemory();
                failedRow = row;
                return false;
            }
        }
    }
    return true;
}

bool RaiseRefused(const Column& column, Py_ssize_t row, ModuleState& state) {
    const Rows& rows = column.rows;
    const Label label{column.name, row};
    switch (rows.form) {
        case Rows::Form::kBytes: {
            const char* item = rows.data + row * rows.stride;
            Py_ssize_t width = rows.width;
            while (width > 0 && item[width - 1] == 0) --width;
            return RefuseZeroByte(label, item, width);
        }
        case Rows::Form::kUcs4: {
            const char* item = rows.data + row * rows.stride;
            Py_ssize_t count = rows.width / 4;
            std::uint32_t unit = 0;
            while (count > 0 && (std::memcpy(&unit, item + 4 * (count - 1), 4), unit == 0)) --count;
            for (Py_ssize_t at = 0; at < count; ++at) {
                std::memcpy(&unit, item + 4 * at, 4);
                if (unit > 0x10FFFF) {
                    char code[16];
                    std::snprintf(code, sizeof code, "0x%X", static_cast<unsigned>(unit));
                    PyErr_Format(PyExc_ValueError, "%s[%zd] holds %s at index %zd, which is no Unicode character",
                                 column.name, row, code, at);
                    return true;
                }
            }
            PyObject* text = PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, item, count);
            if (text == nullptr) return true;
            Text read;
            const bool refused = !ReadText(text, label, &state, read);
            Py_DECREF(text);
            return refused;
        }
        case Rows::Form::kCodes: {
            const std::int64_t code = ReadCode(rows.data + row * rows.stride, rows.width);
            if (code == -1) return false;
            if (code < 0 || code >= rows.categoryCount) {
                PyErr_Format(PyExc_ValueError, "%s[%zd] holds the code %lld, which names none of its %zd categories",
                             column.name, row, static_cast<long long>(code), rows.categoryCount);
                return true;
            }
            if (rows.categories[code].data() != kUnread) return false;
            PyObject* category = PySequence_GetItem(column.source, static_cast<Py_ssize_t>(code));
            if (category == nullptr) return true;
            Text read;
            const bool refused = !ReadText(category, label, &state, read);
            Py_DECREF(category);
            return refused;
        }
        default: return false;
    }
}

}  // namespace brimsel::python
