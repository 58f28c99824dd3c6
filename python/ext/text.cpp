// One Python object as the library reads a text, and pandas' missing-value types found where pandas is loaded.
#include "text.h"

#include <cstdio>

namespace brimsel::python {
namespace {

// Turns a Python object into a text that borrows the object's own bytes, so the object must
// outlive the text. Bytes and str are tried first, and only then the kinds of missing value, from
// the cheapest test to the lookup of pandas. Refusals raise an exception that names the argument,
// with its row if it has one: name a and row 7 give a[7].
void FormatLabel(const Label& label, char (&into)[96]) {
    if (label.row < 0)
        std::snprintf(into, sizeof into, "%s", label.name);
    else
        std::snprintf(into, sizeof into, "%s[%zd]", label.name, label.row);
}

// NumPy's missing values, and any float NaN, which are told apart only with a call into Python or NumPy.
bool IsMissing(PyObject* object, ModuleState& state) {
    if (IsPlainlyMissing(object, state)) return true;
    // Catches subclasses of float, which the exact type test in IsPlainlyMissing passes over;
    // NumPy's float64 is one.
    if (PyFloat_Check(object)) return std::isnan(PyFloat_AS_DOUBLE(object));
    if (PyArray_IsScalar(object, Datetime))
        return reinterpret_cast<PyDatetimeScalarObject*>(object)->obval == NPY_DATETIME_NAT;
    if (PyArray_IsScalar(object, Timedelta))
        return reinterpret_cast<PyTimedeltaScalarObject*>(object)->obval == NPY_DATETIME_NAT;
    if (PyArray_IsScalar(object, Floating)) {
        const double value = PyFloat_AsDouble(object);
        // -1.0 is both a valid value and the error mark, so the pending exception decides. It is
        // cleared because a failed conversion just means not missing.
        if (value == -1.0 && PyErr_Occurred()) {
            PyErr_Clear();
            return false;
        }
        return std::isnan(value);
    }
    // pandas may have been imported since the last look, so its types are sought now and the plain
    // test is repeated. Once they are found, this branch is skipped.
    if (state.missing[0] == nullptr) {
        FindMissingTypes(state);
        return IsPlainlyMissing(object, state);
    }
    return false;
}

}  // namespace

// True means refused, with the exception set, so callers negate it. The bytes "1", zero, "2" are
// refused with offset 1.
bool RefuseZeroByte(const Label& label, const char* bytes, Py_ssize_t size) {
    const void* zero = std::memchr(bytes, 0, static_cast<std::size_t>(size));
    if (zero == nullptr) return false;
    char name[96];
    FormatLabel(label, name);
    PyErr_Format(PyExc_ValueError,
                 "%s holds a zero byte at offset %zd; a text ends at its first zero byte, so it cannot be passed whole",
                 name, static_cast<Py_ssize_t>(static_cast<const char*>(zero) - bytes));
    return true;
}

bool ReadText(PyObject* object, const Label& label, ModuleState* missing, Text& text) {
    char name[96];
    if (PyBytes_Check(object)) {
        text = Text{PyBytes_AS_STRING(object), PyBytes_GET_SIZE(object)};
        return !RefuseZeroByte(label, text.bytes, text.size);
    }
    if (PyUnicode_Check(object)) {
        Py_ssize_t size = 0;
        // The UTF-8 form is kept by the str object itself, so there is nothing to free here.
        const char* bytes = PyUnicode_AsUTF8AndSize(object, &size);
        if (bytes == nullptr) {
            // Other failures, such as lack of memory, keep their own exception. An encoding error
            // is replaced by one that names the argument and the first surrogate.
            if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) return false;
            PyErr_Clear();
            const Py_ssize_t length = PyUnicode_GET_LENGTH(object);
            Py_ssize_t at = 0;
            Py_UCS4 character = 0;
            for (; at < length; ++at) {
                character = PyUnicode_READ_CHAR(object, at);
                if (character >= 0xD800 && character <= 0xDFFF) break;
            }
            FormatLabel(label, name);
            char code[16];
            std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(character));
            PyErr_Format(PyExc_ValueError,
                         "%s holds U+%s at index %zd, which UTF-8 cannot encode; pass bytes to hand over other bytes",
                         name, code, at);
            return false;
        }
        text = Text{bytes, size};
        return !RefuseZeroByte(label, bytes, size);
    }
    if (missing != nullptr && IsMissing(object, *missing)) {
        text = Text{};
        return true;
    }
    FormatLabel(label, name);
    PyErr_Format(PyExc_TypeError, missing != nullptr ? "%s must be str, bytes or None, not %.100s"
                                                     : "%s must be str or bytes, not %.100s",
                 name, Py_TYPE(object)->tp_name);
    return false;
}

void FindMissingTypes(ModuleState& state) {
    // Both slots are filled together, so the first one stands for the pair.
    if (state.missing[0] != nullptr) return;
    PyObject* name = PyUnicode_FromString("pandas");
    if (name == nullptr) {
        PyErr_Clear();
        return;
    }
    // Looks only among modules already loaded, and may return null without an exception.
    PyObject* pandas = PyImport_GetModule(name);
    Py_DECREF(name);
    if (pandas == nullptr) {
        PyErr_Clear();
        return;
    }
    // A pandas still being imported may lack both; it is looked for again at the next missing value.
    PyObject* na = PyObject_GetAttrString(pandas, "NA");
    PyObject* nat = na == nullptr ? nullptr : PyObject_GetAttrString(pandas, "NaT");
    Py_DECREF(pandas);
    if (na != nullptr && nat != nullptr) {
        PyTypeObject* types[2] = {Py_TYPE(na), Py_TYPE(nat)};
        for (int k = 0; k < 2; ++k) {
            // The state owns these types from here on, since na and nat are released below.
            Py_INCREF(types[k]);
            state.missing[k] = types[k];
        }
    } else {
        PyErr_Clear();
    }
    Py_XDECREF(na);
    Py_XDECREF(nat);
}

}  // namespace brimsel::python
