// check_many: three columns answered a row at a time by a team of threads.
#pragma once
#include "python_api.h"

namespace brimsel::python {

// _check_many(candidates, installed, kinds, threads, categories, signals): categories is None, or for each
// column None or the categories that its integer codes name; signals says whether the calling thread is the
// one that runs signal handlers, which a long call then lets run while it answers.
PyObject* CheckMany(PyObject* module, PyObject* const* args, Py_ssize_t nargs);

}  // namespace brimsel::python
