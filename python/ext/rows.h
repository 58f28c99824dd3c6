// A column as the kernel reads it, one row at a time, without the interpreter's lock: bounded by each row's width.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

#include "arena.h"
#include "narrow_units.h"
#include "python_api.h"
#include "zero_bytes.h"

namespace brimsel::python {

// Where a text that only the calling thread, under the interpreter's lock, may read is left in a copy column.
inline constexpr char kUnread[1] = {0};

struct Rows {
    enum class Form : unsigned char {
        kOne,    // one text for every row
        kTexts,  // a text a row, copied out of Python objects: texts, from the first row of the round
        kBytes,  // NumPy S: width bytes a row, stride apart, zero bytes at the end dropped
        kUcs4,   // NumPy U: width bytes a row of UCS-4 code units, stride apart, zero units at the end dropped
        kCodes,  // pandas' categorical codes: width bytes a code, stride apart, naming one of the categories, -1 none
    };
    Form form = Form::kOne;
    std::string_view one;  // a null view for a null text
    const char* const* texts = nullptr;
    const char* data = nullptr;
    Py_ssize_t stride = 0;
    Py_ssize_t width = 0;
    const std::string_view* categories = nullptr;  // kCodes: the texts of the categories, kUnread for one not a text
    Py_ssize_t categoryCount = 0;
};

// A thread's buffer for a row of each in-place column: a full-width row as UTF-8 and its padding.
inline Py_ssize_t BufferBytes(const Rows& rows) {
    switch (rows.form) {
        case Rows::Form::kBytes: return rows.width + static_cast<Py_ssize_t>(kRowPadding);
        // The code units read once, then their UTF-8 (at most four bytes a unit) or their bytes and the padding.
        case Rows::Form::kUcs4: return rows.width + rows.width + static_cast<Py_ssize_t>(kRowPadding);
        default: return 0;
    }
}

// The UTF-8 of count code units that hold no zero, zero-terminated, and its end; nullptr for a unit that no
// str can hold (a surrogate, or beyond U+10FFFF), which the calling thread then names as check would.
inline char* EncodeUtf8(const std::uint32_t* units, std::size_t count, char* into) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t unit = units[i];
        if (unit < 0x80) {
            *into++ = static_cast<char>(unit);
        } else if (unit < 0x800) {
            *into++ = static_cast<char>(0xC0 | unit >> 6);
            *into++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else if (unit < 0x10000) {
            if (unit >= 0xD800 && unit <= 0xDFFF) return nullptr;
            *into++ = static_cast<char>(0xE0 | unit >> 12);
            *into++ = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
            *into++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else if (unit <= 0x10FFFF) {
            *into++ = static_cast<char>(0xF0 | unit >> 18);
            *into++ = static_cast<char>(0x80 | (unit >> 12 & 0x3F));
            *into++ = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
            *into++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            return nullptr;
        }
    }
    *into = 0;
    return into;
}

// A U row that holds a unit from 0x80 up: its units copied once, then encoded as UTF-8. Out of line, so that the
// ASCII rows' path saves no registers for it.
[[gnu::noinline]] inline bool EncodeUcs4Row(const char* item, std::size_t size, char* buffer, std::string_view& text) {
    const std::size_t count = size / 4;
    std::uint32_t* units = reinterpret_cast<std::uint32_t*>(buffer);
    std::memcpy(units, item, size);
    std::size_t length = 0;
    while (length < count && units[length] != 0) ++length;
    for (std::size_t after = length; after < count; ++after)
        if (units[after] != 0) return false;
    char* utf8 = buffer + size;  // room for four bytes a unit and the zero
    const char* end = EncodeUtf8(units, length, utf8);
    if (end == nullptr) return false;
    text = std::string_view(utf8, static_cast<std::size_t>(end - utf8));
    return true;
}

// A U row narrowed a word of units at a time; one that is not all ASCII encoded from a copy of its units.
inline bool ReadUcs4Words(const char* item, std::size_t size, char* buffer, std::string_view& text) {
    const std::size_t count = size / 4;
    char* narrow = buffer + size;
    RowScan scan(narrow);
    NarrowEights eights;
    std::size_t at = 0;
    for (; at + kWordBytes <= count; at += kWordBytes) scan.Take(eights.Take(item + 4 * at));
    const std::size_t fresh = count - at;
    // The last units of a long row in one more word, from the word's worth that ends the row: those not yet taken
    // moved down to the lowest lanes.
    if (fresh > 0 && at > 0) scan.Take(eights.Take(item + 4 * (count - kWordBytes)) >> (8 * (kWordBytes - fresh)));
    std::uint32_t all = eights.Bits();
    if (fresh > 0 && at == 0) scan.Take(NarrowUnits(item, fresh, all));
    if (all >= 0x80) return EncodeUcs4Row(item, size, buffer, text);
    std::size_t length = 0;
    if (!scan.End(length)) return false;
    text = std::string_view(narrow, length);
    return true;
}

// A U row: each code unit read once and narrowed to a byte, sixteen a step where SSE2 has them and a word at a
// time otherwise.
[[gnu::always_inline]] inline bool ReadUcs4(const char* item, std::size_t size, char* buffer, std::string_view& text) {
#if defined(BRIMSEL_ROWS_SSE2)
    if (size >= 4 * kStepLanes) {
        char* narrow = buffer + size;
        std::size_t length = 0;
        bool wide = false;
        if (!NarrowUcs4Steps(item, size / 4, narrow, length, wide)) return false;
        if (wide) return EncodeUcs4Row(item, size, buffer, text);
        text = std::string_view(narrow, length);
        return true;
    }
#endif
    return ReadUcs4Words(item, size, buffer, text);
}

// A categorical code of width bytes.
inline std::int64_t ReadCode(const char* at, Py_ssize_t width) {
    switch (width) {
        case 1: return *reinterpret_cast<const std::int8_t*>(at);
        case 2: { std::int16_t code; std::memcpy(&code, at, 2); return code; }
        case 4: { std::int32_t code; std::memcpy(&code, at, 4); return code; }
        default: { std::int64_t code; std::memcpy(&code, at, 8); return code; }
    }
}

// A row's text in a column of form kForm, zero-terminated after its bytes (a null view for a null text); false
// for a row that the calling thread must name: a zero byte before other bytes, a code unit that no str holds, a
// code that names no category, or one no text.
template <Rows::Form kForm>
[[gnu::always_inline]] inline bool ReadRowAs(const Rows& rows, Py_ssize_t row, Py_ssize_t first, char* buffer,
                                             std::string_view& text) {
    if constexpr (kForm == Rows::Form::kOne) {
        text = rows.one;
        return true;
    } else if constexpr (kForm == Rows::Form::kTexts) {
        const char* copy = rows.texts[row - first];
        if (copy == kUnread) return false;
        text = copy == nullptr ? std::string_view() : std::string_view(copy, CopyLength(copy));
        return true;
    } else if constexpr (kForm == Rows::Form::kBytes) {
        std::size_t length = 0;
        const bool read =
            ReadBytesRow(rows.data + row * rows.stride, static_cast<std::size_t>(rows.width), buffer, length);
        text = std::string_view(buffer, length);
        return read;
    } else if constexpr (kForm == Rows::Form::kUcs4) {
        return ReadUcs4(rows.data + row * rows.stride, static_cast<std::size_t>(rows.width), buffer, text);
    } else {
        const std::int64_t code = ReadCode(rows.data + row * rows.stride, rows.width);
        if (code == -1) {
            text = std::string_view();
            return true;
        }
        if (code < 0 || code >= rows.categoryCount) return false;
        text = rows.categories[code];
        return text.data() != kUnread;
    }
}

// ReadRowAs for the column's own form.
inline bool ReadRow(const Rows& rows, Py_ssize_t row, Py_ssize_t first, char* buffer, std::string_view& text) {
    switch (rows.form) {
        case Rows::Form::kOne: return ReadRowAs<Rows::Form::kOne>(rows, row, first, buffer, text);
        case Rows::Form::kTexts: return ReadRowAs<Rows::Form::kTexts>(rows, row, first, buffer, text);
        case Rows::Form::kBytes: return ReadRowAs<Rows::Form::kBytes>(rows, row, first, buffer, text);
        case Rows::Form::kUcs4: return ReadRowAs<Rows::Form::kUcs4>(rows, row, first, buffer, text);
        case Rows::Form::kCodes: return ReadRowAs<Rows::Form::kCodes>(rows, row, first, buffer, text);
    }
    return false;
}

}  // namespace brimsel::python
