// check_many's arguments read as rows: the column forms, the copies of texts in objects, and refused rows' errors.
#include "column.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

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

// The bytes between the first and last words of two texts of size bytes: for up to eight words, in pairs of words
// from each end, which overlap where they meet, so that no loop is run for the short texts that versions are.
inline bool SameMiddle(const char* copy, const char* bytes, std::size_t size) {
    constexpr std::size_t kW = kWordBytes;
    if (size <= 2 * kW) return true;
    if (size > 8 * kW) return std::memcmp(copy + kW, bytes + kW, size - 2 * kW) == 0;
    const auto differ = [copy, bytes](std::size_t at) { return LoadWordLe(copy + at) ^ LoadWordLe(bytes + at); };
    Word differs = differ(kW) | differ(size - 2 * kW);
    if (size > 4 * kW) differs |= differ(2 * kW) | differ(size - 3 * kW);
    if (size > 6 * kW) differs |= differ(3 * kW) | differ(size - 4 * kW);
    return differs == 0;
}

// A new copy of size bytes, put first in its pair of recent copies; kUnread for a text with a zero byte, which the
// calling thread names, and when no memory is left. Out of line, so that a found copy keeps its words in registers.
[[gnu::noinline]] const char* CopyAnew(const char* bytes, std::size_t size, Word head, Word tail, RecentCopy* pair,
                                       Arena& arena) {
    const char* copy;
    if (HasZeroByte(bytes, size) || !Keep(arena, Text{bytes, static_cast<Py_ssize_t>(size)}, copy)) return kUnread;
    pair[1] = pair[0];
    pair[0] = RecentCopy{head, tail, size + 1, copy};
    return copy;
}

// The copy of size bytes whose first and last words are head and tail (as RecentCopy holds them): one already
// made of the same bytes, or a new one.
[[gnu::always_inline]] inline const char* CopyOf(const char* bytes, std::size_t size, Word head, Word tail,
                                                 Seen& seen, Arena& arena) {
    // One product of the words and the length, whose top bits depend on all of theirs.
    const std::uint64_t mix = (std::uint64_t{head} ^ std::rotl(std::uint64_t{tail}, 29) ^ size) * 0x9E3779B97F4A7C15u;
    RecentCopy* pair = seen.recent[mix >> 58];
    // A copy holds no zero byte, so a text of the same bytes needs no look for one.
    for (int way = 0; way < 2; ++way)
        if (((pair[way].head ^ head) | (pair[way].tail ^ tail) | (pair[way].sizeAndOne ^ (size + 1))) == 0 &&
            SameMiddle(pair[way].copy, bytes, size))
            return pair[way].copy;
    return CopyAnew(bytes, size, head, tail, pair, arena);
}

// The copy of a text read by ReadPlainly: nullptr for a missing value.
const char* CopyOf(const Text& text, Seen& seen, Arena& arena) {
    if (text.bytes == nullptr) return nullptr;
    const std::size_t size = static_cast<std::size_t>(text.size);
    if (size < kWordBytes) return CopyOf(text.bytes, size, LoadUnderWordLe(text.bytes, size), 0, seen, arena);
    return CopyOf(text.bytes, size, LoadWordLe(text.bytes), LoadWordLe(text.bytes + size - kWordBytes), seen, arena);
}

// The copy of an exact str of ASCII only, the usual row. Its bytes stand right after its header and end with a
// zero, so a text under a word is read in one load that ends at that zero and starts in the header.
[[gnu::always_inline]] inline const char* CopyOfAscii(PyObject* object, Seen& seen, Arena& arena) {
    const char* bytes = reinterpret_cast<const char*>(reinterpret_cast<const PyASCIIObject*>(object) + 1);
    const std::size_t size = static_cast<std::size_t>(PyUnicode_GET_LENGTH(object));
    static_assert(sizeof(PyASCIIObject) >= kWordBytes);
    if (size < kWordBytes)
        return CopyOf(bytes, size, LoadWordLe(bytes + size - (kWordBytes - 1)) >> (8 * (kWordBytes - 1 - size)), 0,
                      seen, arena);
    return CopyOf(bytes, size, LoadWordLe(bytes), LoadWordLe(bytes + size - kWordBytes), seen, arena);
}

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
    // Rows: the objects lie anywhere, so the three lines that a str of up to 80 bytes may span are fetched early,
    // far enough ahead for memory to answer: as fast from 16 rows ahead to 32, slower from 8.
    constexpr Py_ssize_t kAhead = 24;
    for (Py_ssize_t row = begin; row < end; ++row) {
        const Py_ssize_t ahead = row + kAhead < end ? row + kAhead : row;
        // A row's texts at once: the objects that one line made (csv.reader, str.split) lie side by side.
#pragma GCC unroll 3
        for (int k = 0; k < kCount; ++k) {
            // A null slot is fetched as it is: a prefetch of no memory is no fault.
            const char* next = *reinterpret_cast<const char* const*>(items[k] + ahead * strides[k]);
            __builtin_prefetch(next);
            __builtin_prefetch(next + 64);
            __builtin_prefetch(next + 128);
            PyObject* object = ItemAt(items[k], strides[k], row);
            auto& known = seen[k].objects[(reinterpret_cast<std::uintptr_t>(object) >> 4) % std::size(seen[k].objects)];
            const char* copy;
            if (known.object == object) {
                copy = known.copy;
            } else {
                if (Py_IS_TYPE(object, &PyUnicode_Type) && PyUnicode_IS_COMPACT_ASCII(object)) {
                    copy = CopyOfAscii(object, seen[k], arena);
                } else {
                    Text text;
                    copy = ReadPlainly(object, state, text) ? CopyOf(text, seen[k], arena) : kUnread;
                }
                // A zero byte, or no memory left: ReadUnread reads the row again and says why.
                if (copy == kUnread) {
                    if (unread < 0 || row < unread) unread = row;
                } else {
                    known.object = object;
                    known.copy = copy;
                }
            }
            copies[k][row - first] = copy;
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
