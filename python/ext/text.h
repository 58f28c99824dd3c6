// One Python object as the library reads a text: its bytes, a null text for a missing value, or an error.
#pragma once
#include <cmath>
#include <cstring>

#include "python_api.h"
#include "state.h"

namespace brimsel::python {

// Names an argument, or one row of a column, in messages.
struct Label {
    const char* name;
    Py_ssize_t row = -1;
};

// A text as the library reads it: bytes without a zero byte, zero-terminated by their object, or null.
struct Text {
    const char* bytes = nullptr;
    Py_ssize_t size = 0;
};

// Raises ValueError naming the first zero byte of bytes, if there is one.
bool RefuseZeroByte(const Label& label, const char* bytes, Py_ssize_t size);

// Reads a str (as UTF-8), bytes, or, where missing is given, a missing value (None, NaN, NaT, pandas' NA) as a
// null text; false with an exception set for anything else.
bool ReadText(PyObject* object, const Label& label, ModuleState* missing, Text& text);

// A missing value that needs no call into Python to be told: None, a float NaN, or an instance of pandas' types.
inline bool IsPlainlyMissing(PyObject* object, const ModuleState& state) {
    if (object == Py_None) return true;
    PyTypeObject* type = Py_TYPE(object);
    if (type == &PyFloat_Type) return std::isnan(PyFloat_AS_DOUBLE(object));
    return type == state.missing[0] || type == state.missing[1];
}

// Reads, without a call into Python, bytes, a str of ASCII only (whose bytes stand right after its header), or
// a plainly missing value; false for any other object, which ReadText reads. The bytes are not looked at: the
// caller tests them for a zero byte.
inline bool ReadPlainly(PyObject* object, const ModuleState& state, Text& text) {
    if (PyUnicode_Check(object) && PyUnicode_IS_COMPACT_ASCII(object))  // the usual row, tested first
        text = Text{static_cast<const char*>(PyUnicode_DATA(object)), PyUnicode_GET_LENGTH(object)};
    else if (PyBytes_Check(object))
        text = Text{PyBytes_AS_STRING(object), PyBytes_GET_SIZE(object)};
    else if (IsPlainlyMissing(object, state))
        text = Text{};
    else
        return false;
    return true;
}

}  // namespace brimsel::python
