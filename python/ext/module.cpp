// brimsel._brimsel: the module's definition, its state, and the calls of one text or one call.
#define BRIMSEL_IMPORTS_NUMPY
#include "python_api.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "brimsel.h"
#include BRIMSEL_DIGIT_VALUE_HEADER
#include BRIMSEL_KIND_TABLE_HEADER
#include BRIMSEL_COMPARE_HEADER
#include "arguments.h"
#include "call_report.h"
#include "check_many.h"

namespace brimsel::python {

// Connects Python calls to the library: arguments are turned into texts or views, the library
// judges them, and its answer goes back as a Python object. The result objects are not made here;
// they sit in the module's state, where _bind_results puts them, so check can answer only after
// that call. The state owns a reference to each object it holds, and the collector's hooks visit
// and drop those same references. Initialisation loads NumPy's table first, then creates the
// module and empties its state before any call can read it.
ModuleState* StateOf(PyObject* module) { return static_cast<ModuleState*>(PyModule_GetState(module)); }

namespace {

// Fixes the order of the results array: apply, skip, not applicable, invalid. ResultObject reads
// by it and BindResults checks the tuple against it, so a change here changes the order that
// _bind_results accepts. Any other code gives -1.
int ResultSlot(int code) {
    switch (code) {
        case RESULT_APPLY: return 0;
        case RESULT_SKIP: return 1;
        case RESULT_NOT_APPLICABLE: return 2;
        case RESULT_INVALID: return 3;
        default: return -1;
    }
}

PyObject* ResultObject(PyObject* module, int code) {
    const int slot = ResultSlot(code);
    PyObject* result = slot < 0 ? nullptr : StateOf(module)->results[slot];
    // Null covers two cases: a code without a slot, and a slot that _bind_results has not filled
    // yet. Both end in SystemError instead of a null return without an exception.
    if (result == nullptr) {
        PyErr_Format(PyExc_SystemError, "no brimsel.Result for the code %d", code);
        return nullptr;
    }
    // The state keeps its own reference, so the caller must get a new one; without it, each check
    // would use up one of the state's.
    Py_INCREF(result);
    return result;
}


PyObject* Check(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    Text texts[3];
    if (!TakeCall("check", args, nargs, kwnames, *StateOf(module), texts)) return nullptr;
    return ResultObject(module, Versioncheck(texts[0].bytes, texts[1].bytes, texts[2].bytes));
}

// ---- value, compare, the kind table

PyObject* Value(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    static const char* const names[] = {"text"};
    PyObject* slot;
    Text text;
    // The null state argument tells ReadText to accept no missing values, so None raises TypeError
    // here, unlike in check.
    if (!TakeArguments("value", args, PyVectorcall_NARGS(nargs), kwnames, names, 1, &slot) ||
        !ReadText(slot, Label{names[0]}, nullptr, text))
        return nullptr;
    return PyLong_FromLong(brimsel::DigitValue(std::string_view(text.bytes, static_cast<std::size_t>(text.size))));
}

// Both texts are read before op is looked at, so when a text and op are both wrong, the error
// names the text.
PyObject* Compare(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    static const char* const names[] = {"a", "op", "b"};
    PyObject* slots[3];
    Text a, b;
    if (!TakeArguments("compare", args, PyVectorcall_NARGS(nargs), kwnames, names, 3, slots) ||
        !ReadText(slots[0], Label{names[0]}, nullptr, a) || !ReadText(slots[2], Label{names[2]}, nullptr, b))
        return nullptr;
    // Only str will do for op: bytes such as b"lt" are refused with TypeError, while an unknown
    // word such as "foo" gets as far as the lookup and raises ValueError.
    if (!PyUnicode_Check(slots[1])) {
        PyErr_Format(PyExc_TypeError, "op must be str, one of lt le eq ne ge gt, not %.100s", Py_TYPE(slots[1])->tp_name);
        return nullptr;
    }
    Py_ssize_t size = 0;
    const char* word = PyUnicode_AsUTF8AndSize(slots[1], &size);
    if (word == nullptr) return nullptr;
    const auto relation = brimsel::report::OperatorOf(std::string_view(word, static_cast<std::size_t>(size)));
    // An empty relation means the word is unknown; it must be caught here because the call below
    // dereferences it without a test.
    if (!relation) {
        PyErr_Format(PyExc_ValueError, "op %R is none of lt le eq ne ge gt", slots[1]);
        return nullptr;
    }
    return PyBool_FromLong(brimsel::report::CompareVersions(std::string_view(a.bytes, static_cast<std::size_t>(a.size)),
                                                            *relation,
                                                            std::string_view(b.bytes, static_cast<std::size_t>(b.size))));
}

// Builds one (keyword, kind, mode) tuple per table entry, in table order, with a scan of the whole
// table for each entry to find its family's install keyword.
PyObject* KindTable(PyObject*, PyObject*) {
    PyObject* table = PyTuple_New(static_cast<Py_ssize_t>(brimsel::kKindTable.size()));
    if (table == nullptr) return nullptr;
    Py_ssize_t at = 0;
    for (const brimsel::KindEntry& entry : brimsel::kKindTable) {
        // The kind that a keyword names is the install-mode keyword of its family.
        std::string_view family;
        // The scan does not stop at a match, so the last install entry of a family would win if
        // there were several. A family with none leaves a null view, which Py_BuildValue turns
        // into None.
        for (const brimsel::KindEntry& other : brimsel::kKindTable)
            if (other.family == entry.family && other.mode == brimsel::Mode::kInstall) family = other.keyword;
        PyObject* row = Py_BuildValue("(s#s#i)", entry.keyword.data(), static_cast<Py_ssize_t>(entry.keyword.size()),
                                      family.data(), static_cast<Py_ssize_t>(family.size()),
                                      entry.mode == brimsel::Mode::kInstall ? 0 : 1);
        // Releasing the half-filled tuple also releases the rows stored so far; the slots not yet
        // filled are null, which a tuple's deallocation allows.
        if (row == nullptr) {
            Py_DECREF(table);
            return nullptr;
        }
        // The macro takes over the reference to row, so row is not released here. It does no
        // checks, which suits a new tuple that no other code has seen.
        PyTuple_SET_ITEM(table, at++, row);
    }
    return table;
}

// Takes the members in slot order and proves that order by their integer codes, so ResultObject
// can later index the array without looking at the member itself.
PyObject* BindResults(PyObject* module, PyObject* results) {
    if (!PyTuple_Check(results) || PyTuple_GET_SIZE(results) != 4) {
        PyErr_SetString(PyExc_TypeError, "_bind_results takes the four Result members in a tuple");
        return nullptr;
    }
    ModuleState* state = StateOf(module);
    for (int slot = 0; slot < 4; ++slot) {
        PyObject* member = PyTuple_GET_ITEM(results, slot);
        const long code = PyLong_AsLong(member);
        // A return of -1 is also a valid integer, so only a pending exception marks a failed
        // conversion. A member that really equals -1 goes on and fails the slot test below.
        if (code == -1 && PyErr_Occurred()) return nullptr;
        if (ResultSlot(static_cast<int>(code)) != slot) {
            PyErr_Format(PyExc_ValueError, "_bind_results: member %d has the code %ld", slot, code);
            return nullptr;
        }
        // The tuple only lends its members, hence the new reference. The macro stores the new
        // member before it releases the old one, so binding again is allowed and the slot never
        // points to a released object.
        Py_INCREF(member);
        Py_XSETREF(state->results[slot], member);
    }
    Py_RETURN_NONE;
}

PyObject* Noop(PyObject*, PyObject*) { Py_RETURN_NONE; }

// The flags must agree with each function's parameters: the cast through a plain function pointer
// hides a mismatch from the compiler. Functions with METH_KEYWORDS receive kwnames, those with
// METH_FASTCALL alone do not. The text before "--" in a docstring is what Python shows as the
// signature.
PyMethodDef kMethods[] = {
    {"check", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(Check)), METH_FASTCALL | METH_KEYWORDS,
     "check(candidate, installed, kind)\n--\n\n"
     "Judges candidate against installed for the kind keyword, as Versioncheck does.\n\n"
     "Each text is str (handed over as its UTF-8 bytes), bytes, or None for a null text.\n"
     "Returns a brimsel.Result. Raises TypeError for another type and ValueError for a text\n"
     "that holds a zero byte or a str that UTF-8 cannot encode."},
    {"_check_many", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(CheckMany)), METH_FASTCALL,
     "_check_many(candidates, installed, kinds, threads, categories=None, signals=True, /)\n--\n\n"
     "check_many's loop, on lists, tuples, NumPy object, S or U arrays, categorical codes, or one text a column."},
    {"value", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(Value)), METH_FASTCALL | METH_KEYWORDS,
     "value(text)\n--\n\n"
     "The digit value of a version text, as the checks compare versions: all its ASCII digits\n"
     "read in order as one number, every other byte dropped; 0 without digits; at most\n"
     "VALUE_MAX (2147483647). The text is str (as UTF-8) or bytes."},
    {"compare", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(Compare)), METH_FASTCALL | METH_KEYWORDS,
     "compare(a, op, b)\n--\n\n"
     "Whether the digit value of a stands in the relation op to that of b; op is one of\n"
     "lt le eq ne ge gt. The texts are str (as UTF-8) or bytes."},
    {"_explain", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(Explain)), METH_FASTCALL | METH_KEYWORDS,
     "_explain(candidate, installed, kind)\n--\n\n"
     "(result, lines, records): check --explain's lines and the records of the call's report."},
    {"_lint", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(Lint)), METH_FASTCALL,
     "_lint(lines, kind, file, /)\n--\n\n"
     "The findings of lint --json over lines (bytes), as tuples; kind None reads the batch format."},
    {"_kind_table", KindTable, METH_NOARGS,
     "The kind keywords in the order they are matched: (keyword, kind, mode) with mode 0 for\n"
     "install mode and 1 for update-check mode; kind is the install-mode keyword of the same check."},
    {"_bind_results", BindResults, METH_O, "Binds the four brimsel.Result members that check answers."},
    {"_noop", Noop, METH_NOARGS, "Does nothing: the cost of a call from Python into this module."},
    {nullptr, nullptr, 0, nullptr},
};

// Must visit each reference the state owns, or the collector cannot see cycles through the module.
// Py_VISIT skips null slots and returns early when visit answers nonzero.
int Traverse(PyObject* module, visitproc visit, void* arg) {
    for (PyObject* result : StateOf(module)->results) Py_VISIT(result);
    for (PyTypeObject* type : StateOf(module)->missing) Py_VISIT(type);
    return 0;
}

// The loops bind by reference so that Py_CLEAR nulls the slot itself and not a copy. A second run
// then finds only nulls and does nothing.
int Clear(PyObject* module) {
    for (PyObject*& result : StateOf(module)->results) Py_CLEAR(result);
    for (PyTypeObject*& type : StateOf(module)->missing) Py_CLEAR(type);
    return 0;
}

// The size makes Python allocate a ModuleState with each module object, which StateOf hands back;
// Traverse and Clear stand in the positions for the collector's hooks.
PyModuleDef kModule = {
    PyModuleDef_HEAD_INIT,
    "brimsel._brimsel",
    "The library's calls, compiled into this module from its own sources.",
    sizeof(ModuleState),
    kMethods,
    nullptr,
    Traverse,
    Clear,
    nullptr,
};

}  // namespace
}  // namespace brimsel::python

PyMODINIT_FUNC PyInit__brimsel(void) {
    using brimsel::python::StateOf;
    // Must come before any use of NumPy's C API, whose function table it fills for the whole
    // extension. On failure the macro itself returns null from this function.
    import_array();
    PyObject* module = PyModule_Create(&brimsel::python::kModule);
    if (module == nullptr) return nullptr;
    // Null is what the rest of the code reads as not bound or not found. BindResults releases
    // whatever a slot held before, so a slot must hold null or an owned reference from the start.
    std::fill(std::begin(StateOf(module)->results), std::end(StateOf(module)->results), nullptr);
    std::fill(std::begin(StateOf(module)->missing), std::end(StateOf(module)->missing), nullptr);
    // The chain stops at the first constant that cannot be added; the exception is then set, and
    // the unfinished module is released.
    if (PyModule_AddIntConstant(module, "RESULT_APPLY", RESULT_APPLY) < 0 ||
        PyModule_AddIntConstant(module, "RESULT_SKIP", RESULT_SKIP) < 0 ||
        PyModule_AddIntConstant(module, "RESULT_NOT_APPLICABLE", RESULT_NOT_APPLICABLE) < 0 ||
        PyModule_AddIntConstant(module, "RESULT_INVALID", RESULT_INVALID) < 0 ||
        PyModule_AddIntConstant(module, "VALUE_MAX", brimsel::kDigitValueMax) < 0) {
        Py_DECREF(module);
        return nullptr;
    }
    return module;
}
