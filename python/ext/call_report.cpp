// explain and lint from the report of a call: its records and findings as dicts and tuples.
#include "call_report.h"

#include <new>
#include <string>
#include <string_view>

#include BRIMSEL_EXPLAIN_HEADER
#include BRIMSEL_IDENTIFIER_NAMES_HEADER
#include BRIMSEL_KIND_TABLE_HEADER
#include BRIMSEL_LINT_HEADER
#include BRIMSEL_WORDS_HEADER
#include "arguments.h"

namespace brimsel::python {
namespace {

// A text of the call as str; a byte that is not UTF-8 shows as its escape.
PyObject* Str(std::string_view text) {
    // Strict decoding would raise on such a byte; here a lone 0xFF becomes the four characters
    // \xff, so a text with stray bytes can still be reported.
    return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "backslashreplace");
}

PyObject* Str(const std::string& text) { return Str(std::string_view(text)); }

// Gives a new reference in both cases, None included, because callers pass the result to
// Py_BuildValue under N, which takes the reference over.
PyObject* SizeOrNone(bool given, std::size_t value) {
    if (!given) Py_RETURN_NONE;
    return PyLong_FromSize_t(value);
}

// The offset is None when it holds the kDefault mark, so that the mark never shows up as a
// position. If Str fails it gives null, and Py_BuildValue then returns null too and leaves the
// exception as it was set.
PyObject* FieldObject(const brimsel::TracedField& field) {
    return Py_BuildValue("{s:N,s:N}", "value", Str(field.value), "offset",
                         SizeOrNone(field.offset != brimsel::TracedField::kDefault, field.offset));
}

// A text as its kind read it: the fields hold when status is "read".
PyObject* TextObject(const brimsel::TracedText* text) {
    namespace report = brimsel::report;
    // The report may have no such text, and its record is then None rather than an empty dict.
    if (text == nullptr) Py_RETURN_NONE;
    const bool read = text->status == brimsel::ParseStatus::kRead;
    PyObject* fields = Py_BuildValue(
        "{s:N,s:N,s:n,s:N,s:N}", "role", Str(report::RoleName(text->role)), "entry",
        SizeOrNone(text->role == brimsel::TextRole::kEntry, text->entry), "offset", static_cast<Py_ssize_t>(text->offset),
        "text", Str(text->text), "status", Str(report::ReasonName(text->status)));
    // A text that was not read keeps just these five keys. Python code must look at status before
    // it asks for name or version, as those keys are absent, not None.
    if (fields == nullptr || !read) return fields;
    // Without a state, both state and on are None; with one, state is a dict and on a bool.
    // Py_NewRef gives None a reference of its own for N to take.
    PyObject* more = Py_BuildValue(
        "{s:N,s:N,s:N,s:N,s:i,s:i,s:N,s:N}", "name", FieldObject(text->name), "version", FieldObject(text->version),
        "required_name", FieldObject(text->requiredName), "required_version", FieldObject(text->requiredVersion),
        "version_value", text->versionValue, "required_value", text->requiredValue, "state",
        text->hasState ? FieldObject(text->state) : Py_NewRef(Py_None),
        "on", text->hasState ? PyBool_FromLong(text->isOn) : Py_NewRef(Py_None));
    // Either step may fail: more may be null, hence Py_XDECREF, or the merge may run out of
    // memory. Both dicts are dropped, so that no half-filled record gets out.
    if (more == nullptr || PyDict_Update(fields, more) < 0) {
        Py_XDECREF(more);
        Py_DECREF(fields);
        return nullptr;
    }
    // The merge took its own references to the values, so this dict is no longer needed.
    Py_DECREF(more);
    return fields;
}

PyObject* DecisionObject(const brimsel::report::CallReport& report) {
    // The bool goes in under O, not N: Py_True and Py_False are borrowed here, and O adds the
    // reference that the dict will own.
    if (const brimsel::TracedDecision* decision = report.decision())
        return Py_BuildValue("{s:n,s:N,s:O,s:n,s:n}", "entry", static_cast<Py_ssize_t>(decision->entry), "text",
                             Str(decision->text), "nameless", decision->nameless ? Py_True : Py_False, "hidden",
                             static_cast<Py_ssize_t>(decision->hidden), "hidden_from",
                             static_cast<Py_ssize_t>(decision->hiddenFrom));
    Py_RETURN_NONE;
}

PyObject* AnswerObject(const brimsel::report::CallReport& report) {
    namespace report_ = brimsel::report;
    const brimsel::TracedAnswer* answer = report.answer();
    if (answer == nullptr) Py_RETURN_NONE;
    // Role and offset point at the refused byte, so they are given only under this rule and are
    // None under the others. Entry is None when it is 0.
    const bool refused = answer->rule == brimsel::Rule::kByteOutside;
    return Py_BuildValue("{s:i,s:N,s:N,s:i,s:i,s:i,s:i,s:N,s:N,s:N}", "result", answer->result, "rule",
                         Str(report_::RuleName(answer->rule)), "requirement",
                         Str(report_::RequirementName(answer->requirement)), "candidate_value", answer->candidateValue,
                         "held_value", answer->heldValue, "required_value", answer->requiredValue, "held_required",
                         answer->heldRequired, "entry", SizeOrNone(answer->entry != 0, answer->entry), "role",
                         refused ? Str(report_::RoleName(answer->role)) : Py_NewRef(Py_None), "offset",
                         SizeOrNone(refused, answer->offset));
}

PyObject* KindObject(const brimsel::report::CallReport& report) {
    const brimsel::report::TracedKind* kind = report.kind();
    // A report without a kind gives None here, so a reader must test for it before looking up
    // family or mode.
    if (kind == nullptr) Py_RETURN_NONE;
    return Py_BuildValue("{s:N,s:N,s:N}", "keyword", Str(kind->keyword), "kind", Str(brimsel::report::Word(kind->family)),
                         "mode",
                         Str(brimsel::report::ModeName(kind->mode)));
}

}  // namespace

// (result, lines, records): the explanation of check --explain, line for line, and the report's records.
PyObject* Explain(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    Text texts[3];
    // From here on the texts are set and can be handed over as plain pointers; TakeCall has
    // already set the exception if it fails.
    if (!TakeCall("explain", args, nargs, kwnames, *StateOf(module), texts)) return nullptr;
    brimsel::report::CallReport report;
    brimsel::report::Explanation explanation;
    try {
        // This call fills the report as well as the lines, so it must come before the record
        // functions below read the report. The C++ exception is turned into MemoryError here
        // because it must not pass through the interpreter's C frames.
        explanation = brimsel::report::Explain(texts[0].bytes, texts[1].bytes, texts[2].bytes, report);
    } catch (const std::bad_alloc&) {
        return PyErr_NoMemory();
    }
    PyObject* lines = PyList_New(static_cast<Py_ssize_t>(explanation.lines.size()));
    if (lines == nullptr) return nullptr;
    for (std::size_t i = 0; i < explanation.lines.size(); ++i) {
        PyObject* line = Str(explanation.lines[i]);
        if (line == nullptr) {
            // Dropping a partly filled list is fine: the slots not yet set are null, and the lines
            // already stored go with it.
            Py_DECREF(lines);
            return nullptr;
        }
        // The list takes over the reference to line, so there is no Py_DECREF after it.
        PyList_SET_ITEM(lines, static_cast<Py_ssize_t>(i), line);
    }
    // N hands the list and each record to the result. If one of the records is null, the whole
    // result is null and its exception reaches the caller.
    return Py_BuildValue("(iN{s:N,s:N,s:N,s:N,s:N,s:N,s:n})", explanation.result, lines, "kind", KindObject(report),
                         "candidate", TextObject(report.candidate()), "installed", TextObject(report.installed()),
                         "entry", TextObject(report.lastEntry()), "decision", DecisionObject(report), "answer",
                         AnswerObject(report), "entries_read", static_cast<Py_ssize_t>(report.entriesRead()));
}

// [(line, column, severity, name, role, entry, offset, message, note)] for lines of the batch format, or of one
// candidate text of kind a line; note is (column, offset, message) or None. As lint --json finds them.
PyObject* Lint(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    namespace report = brimsel::report;
    // Lint has no keyword names to sort, so it counts its arguments itself instead of using
    // TakeArguments.
    if (nargs != 3) {
        PyErr_SetString(PyExc_TypeError, "_lint takes (lines, kind, file)");
        return nullptr;
    }
    Py_buffer lines;
    // The buffer keeps the bytes in place until it is released, so each return from here on must
    // release it first.
    if (PyObject_GetBuffer(args[0], &lines, PyBUF_SIMPLE) < 0) return nullptr;
    const brimsel::KindEntry* kind = nullptr;
    // With None, kind stays null and the lines are read as the batch format; a keyword makes each
    // line a candidate text of that kind.
    if (args[1] != Py_None) {
        Text keyword;
        if (!ReadText(args[1], Label{"kind"}, nullptr, keyword)) {
            PyBuffer_Release(&lines);
            return nullptr;
        }
        kind = brimsel::FindKind(keyword.bytes);
        if (kind == nullptr) {
            PyBuffer_Release(&lines);
            PyErr_Format(PyExc_ValueError, "kind %R is none of the six keywords", args[1]);
            return nullptr;
        }
    }
    Py_ssize_t fileSize = 0;
    // The str owns these UTF-8 bytes and the caller holds the str for the whole call, so the
    // pointer stays good while the lock is released.
    const char* file = PyUnicode_AsUTF8AndSize(args[2], &fileSize);
    if (file == nullptr) {
        PyBuffer_Release(&lines);
        return nullptr;
    }
    report::LintedLines linted;
    // Carries the failure out of the block below. Leaving that block by a return or an exception
    // would skip taking the lock back, and PyErr_NoMemory may only be called with the lock held.
    bool outOfMemory = false;
    // The lines are bytes held by their object for the call; no Python object is touched meanwhile.
    Py_BEGIN_ALLOW_THREADS
    try {
        linted = report::LintLines(std::string_view(static_cast<const char*>(lines.buf), static_cast<std::size_t>(lines.len)),
                                   kind, std::string(file, static_cast<std::size_t>(fileSize)));
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    Py_END_ALLOW_THREADS
    PyBuffer_Release(&lines);
    // Checked only after the buffer is released, so that this return does not leak it.
    if (outOfMemory) return PyErr_NoMemory();
    PyObject* found = PyList_New(static_cast<Py_ssize_t>(linted.findings.size()));
    if (found == nullptr) return nullptr;
    for (std::size_t i = 0; i < linted.findings.size(); ++i) {
        const report::Finding& finding = linted.findings[i];
        // An empty note becomes None. A failed build leaves note null, which makes the item below
        // null as well, so one check covers both.
        PyObject* note = finding.note.empty()
                             ? Py_NewRef(Py_None)
                             : Py_BuildValue("(KnN)", static_cast<unsigned long long>(finding.noteColumn),
                                             static_cast<Py_ssize_t>(finding.noteOffset), Str(finding.note));
        PyObject* item = Py_BuildValue(
            "(KKsNNNnNN)", static_cast<unsigned long long>(finding.line), static_cast<unsigned long long>(finding.column),
            finding.severity == report::Severity::kError ? "error" : "warning", Str(report::HazardName(finding.hazard)),
            Str(report::FindingTextName(finding.text)), SizeOrNone(finding.entry != 0, finding.entry),
            static_cast<Py_ssize_t>(finding.offset), Str(finding.message), note);
        if (item == nullptr) {
            Py_DECREF(found);
            return nullptr;
        }
        // The list now owns the item, and dropping found on a later failure frees it too.
        PyList_SET_ITEM(found, static_cast<Py_ssize_t>(i), item);
    }
    return found;
}

}  // namespace brimsel::python
