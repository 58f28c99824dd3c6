// A column as the kernel reads it, one row at a time, without the interpreter's lock: bounded by each row's width.
#pragma once
#include <cstdint>
#include <cstring>

#include "python_api.h"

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
    const char* one = nullptr;
    const char* const* texts = nullptr;
    const char* data = nullptr;
    Py_ssize_t stride = 0;
    Py_ssize_t width = 0;
    const char* const* categories = nullptr;  // kCodes: the texts of the categories, kUnread for one not a text
    Py_ssize_t categoryCount = 0;
};

// A thread's buffer for a row of each in-place column: a full-width row as UTF-8 and its zero.
inline Py_ssize_t BufferBytes(const Rows& rows) {
    switch (rows.form) {
        case Rows::Form::kBytes: return rows.width + 1;
        case Rows::Form::kUcs4: return rows.width + rows.width + 1;  // the code units read once, then their UTF-8
        default: return 0;
    }
}

// Bytes of a NumPy row with its zero bytes at the end dropped; false for a zero byte before other bytes.
inline bool EndsInZeros(const char* row, std::size_t size, std::size_t& length) {
    const void* zero = std::memchr(row, 0, size);
    length = zero == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(zero) - row);
    unsigned char rest = 0;  // or'ed whole, which vectorizes: a wide column's short rows end in many zeros
    for (std::size_t at = length; at < size; ++at) rest |= static_cast<unsigned char>(row[at]);
    return rest == 0;
}

// The UTF-8 of count code units that hold no zero; false for a unit that no str can hold (a surrogate, or
// beyond U+10FFFF), which the calling thread then names as check would.
inline bool EncodeUtf8(const std::uint32_t* units, std::size_t count, char* into) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t unit = units[i];
        if (unit < 0x80) {
            *into++ = static_cast<char>(unit);
        } else if (unit < 0x800) {
            *into++ = static_cast<char>(0xC0 | unit >> 6);
            *into++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else if (unit < 0x10000) {
            if (unit >= 0xD800 && unit <= 0xDFFF) return false;
            *into++ = static_cast<char>(0xE0 | unit >> 12);
            *into++ = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
            *into++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else if (unit <= 0x10FFFF) {
            *into++ = static_cast<char>(0xF0 | unit >> 18);
            *into++ = static_cast<char>(0x80 | (unit >> 12 & 0x3F));
            *into++ = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
            *into++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            return false;
        }
    }
    *into = 0;
    return true;
}

// A U row: each code unit read once; ASCII narrowed in one pass, anything else encoded from a copy of the units.
inline const char* ReadUcs4(const char* item, std::size_t size, char* buffer) {
    const std::size_t count = size / 4;
    char* narrow = buffer + size;
    std::uint32_t all = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t unit;
        std::memcpy(&unit, item + 4 * i, 4);
        narrow[i] = static_cast<char>(unit);
        all |= unit;
    }
    std::size_t length = 0;
    if (all < 0x80) {
        narrow[count] = 0;
        return EndsInZeros(narrow, count, length) ? narrow : nullptr;
    }
    std::uint32_t* units = reinterpret_cast<std::uint32_t*>(buffer);
    std::memcpy(units, item, size);
    length = 0;
    while (length < count && units[length] != 0) ++length;
    for (std::size_t at = length; at < count; ++at)
        if (units[at] != 0) return nullptr;
    char* utf8 = buffer + size;  // room for four bytes a unit and the zero
    return EncodeUtf8(units, length, utf8) ? utf8 : nullptr;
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

// A row's text, zero-terminated (nullptr for a null text); false for a row that the calling thread must name:
// a zero byte before other bytes, a code unit that no str holds, a code that names no category, or one no text.
inline bool ReadRow(const Rows& rows, Py_ssize_t row, Py_ssize_t first, char* buffer, const char*& text) {
    switch (rows.form) {
        case Rows::Form::kOne:
            text = rows.one;
            return true;
        case Rows::Form::kTexts:
            text = rows.texts[row - first];
            return text != kUnread;
        case Rows::Form::kBytes: {
            const std::size_t size = static_cast<std::size_t>(rows.width);
            std::memcpy(buffer, rows.data + row * rows.stride, size);
            buffer[size] = 0;
            std::size_t length = 0;
            text = buffer;
            return EndsInZeros(buffer, size, length);
        }
        case Rows::Form::kUcs4:
            text = ReadUcs4(rows.data + row * rows.stride, static_cast<std::size_t>(rows.width), buffer);
            return text != nullptr;
        case Rows::Form::kCodes: {
            const std::int64_t code = ReadCode(rows.data + row * rows.stride, rows.width);
            if (code == -1) {
                text = nullptr;
                return true;
            }
            if (code < 0 || code >= rows.categoryCount) return false;
            text = rows.categories[code];
            return text != kUnread;
        }
    }
    return false;
}

}  // namespace brimsel::python
