// The arguments of a fast call: sorted into named slots, and the three texts of a call read.
#pragma once
#include "state.h"
#include "text.h"

namespace brimsel::python {

// Sorts fast-call arguments into the named slots; false with TypeError set.
bool TakeArguments(const char* function, PyObject* const* args, Py_ssize_t positional, PyObject* keywords,
                   const char* const* names, Py_ssize_t count, PyObject** slots);

// The three texts of one call, (candidate, installed, kind), as a function's arguments, each of which may be
// missing; false with an exception set.
bool TakeCall(const char* function, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, ModuleState& state,
              Text (&texts)[3]);

}  // namespace brimsel::python
