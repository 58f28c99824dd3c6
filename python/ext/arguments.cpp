// The arguments of a fast call, by position or by keyword.
#include "arguments.h"

#include <algorithm>

namespace brimsel::python {

// Fills the slots in two passes, by place and then by name, and a third pass finds what is still
// null. On success every slot is set, since no name has a default. The slots borrow their
// references from args, so the caller must not release them.
bool TakeArguments(const char* function, PyObject* const* args, Py_ssize_t positional, PyObject* keywords,
                   const char* const* names, Py_ssize_t count, PyObject** slots) {
    std::fill(slots, slots + count, nullptr);
    // This has to come before the copy, as slots has room for only count pointers.
    if (positional > count) {
        PyErr_Format(PyExc_TypeError, "%s() takes %zd arguments (%zd given)", function, count, positional);
        return false;
    }
    std::copy(args, args + positional, slots);
    const Py_ssize_t keywordCount = keywords == nullptr ? 0 : PyTuple_GET_SIZE(keywords);
    for (Py_ssize_t k = 0; k < keywordCount; ++k) {
        PyObject* keyword = PyTuple_GET_ITEM(keywords, k);
        Py_ssize_t slot = 0;
        while (slot < count && PyUnicode_CompareWithASCIIString(keyword, names[slot]) != 0) ++slot;
        if (slot == count) {
            PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", function, keyword);
            return false;
        }
        // The slot was filled by position or by an earlier keyword.
        if (slots[slot] != nullptr) {
            PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%s'", function, names[slot]);
            return false;
        }
        // A fast call puts keyword values after the positional ones, in the order of the names.
        // With one positional argument and the keywords (kind, installed), args[1] goes to slot 2
        // and args[2] to slot 1.
        slots[slot] = args[positional + k];
    }
    for (Py_ssize_t slot = 0; slot < count; ++slot) {
        if (slots[slot] == nullptr) {
            PyErr_Format(PyExc_TypeError, "%s() missing required argument '%s'", function, names[slot]);
            return false;
        }
    }
    return true;
}

bool TakeCall(const char* function, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, ModuleState& state,
              Text (&texts)[3]) {
    static const char* const names[] = {"candidate", "installed", "kind"};
    PyObject* slots[3];
    // nargs may carry a flag bit beside the count, which PyVectorcall_NARGS removes. The texts are
    // then read in order, and the first that fails decides the exception.
    if (!TakeArguments(function, args, PyVectorcall_NARGS(nargs), kwnames, names, 3, slots)) return false;
    for (int k = 0; k < 3; ++k)
        if (!ReadText(slots[k], Label{names[k]}, &state, texts[k])) return false;
    return true;
}

}  // namespace brimsel::python
