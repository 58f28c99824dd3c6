// The module's state: the brimsel.Result members and the types whose values read as a missing text.
#pragma once
#include "python_api.h"

namespace brimsel::python {

struct ModuleState {
    PyObject* results[4];
    // pandas' NA and NaT types, found once pandas is imported; nullptr until then.
    PyTypeObject* missing[2];
};

ModuleState* StateOf(PyObject* module);

// Finds pandas' missing-value types when pandas is imported and they are not found yet; never imports it.
void FindMissingTypes(ModuleState& state);

}  // namespace brimsel::python
