// explain and lint: the report of a call, as every face reads it, made into Python objects.
#pragma once
#include "python_api.h"

namespace brimsel::python {

// _explain(candidate, installed, kind) -> (result, lines, records).
PyObject* Explain(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

// _lint(lines, kind, file) -> [(line, column, severity, name, role, entry, offset, message, note)].
PyObject* Lint(PyObject* module, PyObject* const* args, Py_ssize_t nargs);

}  // namespace brimsel::python
