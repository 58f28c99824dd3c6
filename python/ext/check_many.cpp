// check_many: texts in objects copied under the interpreter's lock, then every row answered without it, in rounds.
#include "check_many.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "column.h"
#include "kernel.h"
#include "team.h"

namespace brimsel::python {
namespace {

// Rows of object columns copied before they are answered: the copies of a round stay in memory until then.
constexpr Py_ssize_t kRoundRows = 1 << 22;
// Rows copied between two looks for signals, which run their handlers and so may run any Python code.
constexpr Py_ssize_t kCopyStepRows = 1 << 17;
// A thread answers at least this many rows; every thread takes kPieceRows rows of a step at a time.
constexpr Py_ssize_t kRowsPerThreadAtLeast = 4096;
constexpr Py_ssize_t kPieceRows = 1024;
// While the team answers, the calling thread takes the lock back this often to look for signals.
constexpr double kLookSeconds = 0.05;

// One thread's part of the call: its own copies and buffers, on cache lines of their own.
struct alignas(64) Helper {
    Arena arena;              // the texts this thread copied in the round
    char* scratch = nullptr;  // holds the buffers, on cache lines that no other thread writes
    char* buffers[3] = {};    // a row of an in-place column, zero-terminated
    Py_ssize_t unread = -1;   // the first row this thread left kUnread in the round, or -1
    Py_ssize_t refused = -1;  // the first row this thread could not read in the round, or -1
};

double Now() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Call {
    Column columns[3];
    Rows rows[3];
    Column* copied[3] = {};  // the columns of texts held in objects
    int copiedCount = 0;
    Pages copyPages;         // every copied column's copies of a round, one after another
    ModuleState* state = nullptr;
    Helper* helpers = nullptr;
    std::int32_t* out = nullptr;
    Py_ssize_t first = 0;  // the round's first row
    Py_ssize_t end = 0;    // the step's end
    PyThreadState* saved = nullptr;  // the calling thread's, while the team answers without the lock
    bool looks = false;              // whether the calling thread runs signal handlers: only the main thread does
    double look = 0;                 // when the calling thread next looks for signals
    alignas(64) std::atomic<Py_ssize_t> next{0};  // the first row of the step that no thread has taken yet
    std::atomic<bool> stop{false};
};

bool TakePiece(Call& call, Py_ssize_t& begin, Py_ssize_t& end) {
    if (call.stop.load(std::memory_order_relaxed)) return false;
    begin = call.next.fetch_add(kPieceRows, std::memory_order_relaxed);
    if (begin >= call.end) return false;
    end = std::min(call.end, begin + kPieceRows);
    return true;
}

void CopyJob(void* context, long member) {
    Call& call = *static_cast<Call*>(context);
    Helper& helper = call.helpers[member];
    Seen seen[3] = {};
    Py_ssize_t begin, end;
    while (TakePiece(call, begin, end))
        CopyRows(call.copied, call.copiedCount, call.first, begin, end, *call.state, helper.arena, seen, helper.unread);
}

// The calling thread, between pieces: a signal's handler that raises stops the team.
void Look(Call& call) {
    PyEval_RestoreThread(call.saved);
    if (PyErr_CheckSignals() < 0) call.stop.store(true, std::memory_order_relaxed);
    call.saved = PyEval_SaveThread();
    call.look = Now() + kLookSeconds;
}

void AnswerJob(void* context, long member) {
    Call& call = *static_cast<Call*>(context);
    Helper& helper = call.helpers[member];
    Py_ssize_t begin, end;
    while (TakePiece(call, begin, end)) {
        AnswerRows(call.rows, call.first, begin, end, helper.buffers, call.out, helper.refused);
        if (member == 0 && call.looks && Now() >= call.look) Look(call);
    }
}

// The first row of the round that a thread marked, or -1.
Py_ssize_t FirstMarked(const Helper* helpers, long count, Py_ssize_t Helper::*marked) {
    Py_ssize_t first = -1;
    for (long t = 0; t < count; ++t)
        if (helpers[t].*marked >= 0 && (first < 0 || helpers[t].*marked < first)) first = helpers[t].*marked;
    return first;
}

// Tells the wrapper which row an error is of, so that it can name the row by its label.
void MarkRow(const char* column, Py_ssize_t row) {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    if (value != nullptr) {
        PyObject* name = PyUnicode_FromString(column);
        PyObject* at = PyLong_FromSsize_t(row);
        if (name == nullptr || at == nullptr || PyObject_SetAttrString(value, "column", name) < 0 ||
            PyObject_SetAttrString(value, "row", at) < 0)
            PyErr_Clear();
        Py_XDECREF(name);
        Py_XDECREF(at);
    }
    PyErr_Restore(type, value, traceback);
}

// Raises check's error for a row that the kernel could not read.
void RaiseRefused(const Column* columns, Py_ssize_t row, ModuleState& state) {
    for (int k = 0; k < 3; ++k) {
        if (RaiseRefused(columns[k], row, state)) {
            MarkRow(columns[k].name, row);
            return;
        }
    }
    PyErr_Format(PyExc_ValueError, "row %zd held a zero byte before other bytes, or a code that named no text, when "
                 "it was read, and was changed while check_many read it", row);
}

bool TakeThreads(PyObject* argument, long& threads) {
    int overflow = 0;
    threads = PyLong_AsLongAndOverflow(argument, &overflow);
    if (threads == -1 && PyErr_Occurred()) return false;
    if (overflow > 0) {
        PyErr_Format(PyExc_ValueError, "threads must be at most %ld (check_many starts at most %ld), not %R", LONG_MAX,
                     kThreadsAtMost, argument);
        return false;
    }
    if (overflow < 0 || threads < 1) {
        PyErr_Format(PyExc_ValueError, "threads must be at least 1, not %R", argument);
        return false;
    }
    return true;
}

// The call once its columns are open: false with an exception set.
bool Answer(Call& call, Py_ssize_t rows, long threads) {
    Helper* helpers = call.helpers;
    const long helperCount =
        std::max<long>(1, std::min<long>({kThreadsAtMost, threads, static_cast<long>(rows / kRowsPerThreadAtLeast)}));
    const Py_ssize_t roundRows = call.copiedCount > 0 ? std::min(rows, kRoundRows) : rows;
    if (call.copiedCount > 0) {
        const std::size_t columnRows = static_cast<std::size_t>(roundRows);
        const char** copies = static_cast<const char**>(
            TakePages(call.copyPages, sizeof(const char*) * columnRows * static_cast<std::size_t>(call.copiedCount)));
        if (copies == nullptr) return PyErr_NoMemory(), false;
        for (int k = 0; k < call.copiedCount; ++k) {
            call.copied[k]->copies = copies + columnRows * static_cast<std::size_t>(k);
            call.copied[k]->rows.texts = call.copied[k]->copies;
        }
    }
    for (int k = 0; k < 3; ++k) call.rows[k] = call.columns[k].rows;
    constexpr std::size_t kLine = 64;
    std::size_t scratchSize = 0;
    for (const Rows& column : call.rows)
        scratchSize += (static_cast<std::size_t>(BufferBytes(column)) + kLine - 1) / kLine * kLine;
    for (long t = 0; t < helperCount && scratchSize > 0; ++t) {
        helpers[t].scratch = static_cast<char*>(std::malloc(scratchSize + kLine));
        if (helpers[t].scratch == nullptr) return PyErr_NoMemory(), false;
        char* at = helpers[t].scratch + (kLine - reinterpret_cast<std::uintptr_t>(helpers[t].scratch) % kLine);
        for (int k = 0; k < 3; ++k) {
            helpers[t].buffers[k] = at;
            at += (static_cast<std::size_t>(BufferBytes(call.rows[k])) + kLine - 1) / kLine * kLine;
        }
    }
    Team team;
    Assemble(team, helperCount);
    const long members = Size(team);
    bool failed = false;
    for (Py_ssize_t first = 0; first < rows && !failed; first += roundRows) {
        call.first = first;
        Py_ssize_t end = std::min(rows, first + roundRows);
        for (long t = 0; t < members; ++t) {
            helpers[t].unread = helpers[t].refused = -1;
            Rewind(helpers[t].arena);
        }
        // Check's exception for a row of the object columns, raised once no earlier row is refused.
        PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
        Py_ssize_t failedRow = -1;
        for (Py_ssize_t step = first; step < end && !failed && call.copiedCount > 0; step += kCopyStepRows) {
            for (int k = 0; k < call.copiedCount && !failed; ++k) failed = !FindItems(*call.copied[k]);
            if (failed) break;
            call.next.store(step, std::memory_order_relaxed);
            call.end = std::min(end, step + kCopyStepRows);
            Run(team, CopyJob, &call);
            failed = call.looks && PyErr_CheckSignals() < 0;
        }
        if (failed) break;
        if (call.copiedCount > 0) {
            for (int k = 0; k < call.copiedCount && !failed; ++k) failed = !FindItems(*call.copied[k]);
            if (failed) break;
            const Py_ssize_t unread = FirstMarked(helpers, members, &Helper::unread);
            if (unread >= 0 && !ReadUnread(call.copied, call.copiedCount, first, unread, end, *call.state,
                                           helpers[0].arena, failedRow)) {
                for (int k = 0; k < call.copiedCount; ++k)
                    if (call.copied[k]->copies[failedRow - first] == kUnread) {
                        MarkRow(call.copied[k]->name, failedRow);
                        break;
                    }
                PyErr_Fetch(&type, &value, &traceback);
                end = failedRow;
            }
        }
        call.next.store(first, std::memory_order_relaxed);
        call.end = end;
        call.look = Now() + kLookSeconds;
        call.saved = PyEval_SaveThread();
        Run(team, AnswerJob, &call);
        PyEval_RestoreThread(call.saved);
        const Py_ssize_t refused = FirstMarked(helpers, members, &Helper::refused);
        if (PyErr_Occurred()) {
            failed = true;  // a signal's handler raised
        } else if (refused >= 0) {
            RaiseRefused(call.columns, refused, *call.state);
            failed = true;
        } else if (type != nullptr) {
            PyErr_Restore(type, value, traceback);
            type = value = traceback = nullptr;
            failed = true;
        }
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
    }
    Py_BEGIN_ALLOW_THREADS
    Disband(team);
    Py_END_ALLOW_THREADS
    return !failed && !PyErr_Occurred();
}

}  // namespace

PyObject* CheckMany(PyObject* module, PyObject* const* args, Py_ssize_t nargs) {
    if (nargs < 4 || nargs > 6) {
        PyErr_SetString(PyExc_TypeError,
                        "_check_many(candidates, installed, kinds, threads, categories=None, signals=True)");
        return nullptr;
    }
    long threads = 0;
    if (!TakeThreads(args[3], threads)) return nullptr;
    PyObject* categories = nargs >= 5 ? args[4] : Py_None;
    if (categories != Py_None && (!PyTuple_Check(categories) || PyTuple_GET_SIZE(categories) != 3)) {
        PyErr_SetString(PyExc_TypeError, "_check_many: categories must be None or a tuple of three");
        return nullptr;
    }
    ModuleState& state = *StateOf(module);
    FindMissingTypes(state);
    static const char* const names[] = {"candidates", "installed", "kinds"};
    Call call;
    call.state = &state;
    call.looks = nargs < 6 || PyObject_IsTrue(args[5]) == 1;
    Arena lasting;  // the categories' texts, for the whole call
    Helper helpers[kThreadsAtMost];
    call.helpers = helpers;
    PyObject* answers = nullptr;
    Py_ssize_t rows = -1;
    const char* rowsOf = nullptr;
    bool open = true;
    for (int k = 0; k < 3 && open; ++k) {
        Column& column = call.columns[k];
        open = OpenColumn(args[k], categories == Py_None ? Py_None : PyTuple_GET_ITEM(categories, k), names[k], state,
                          lasting, column);
        if (!open) break;
        if (column.rows.form == Rows::Form::kTexts) call.copied[call.copiedCount++] = &column;
        if (column.count < 0) continue;
        if (rowsOf != nullptr && column.count != rows) {
            PyErr_Format(PyExc_ValueError, "the columns differ in length: len(%s) == %zd, len(%s) == %zd", rowsOf,
                         rows, names[k], column.count);
            open = false;
            break;
        }
        rows = column.count;
        rowsOf = names[k];
    }
    if (open && rowsOf == nullptr) {
        PyErr_SetString(PyExc_TypeError,
                        "check_many needs at least one of candidates, installed, kinds as a sequence; for one call use check");
        open = false;
    }
    if (open) {
        npy_intp shape[1] = {rows};
        answers = PyArray_SimpleNew(1, shape, NPY_INT32);
        if (answers != nullptr) {
            call.out = static_cast<std::int32_t*>(PyArray_DATA(reinterpret_cast<PyArrayObject*>(answers)));
            if (!Answer(call, rows, threads)) Py_CLEAR(answers);
        }
    }
    for (Column& column : call.columns) CloseColumn(column);
    FreePages(call.copyPages);
    for (Helper& helper : helpers) {
        std::free(helper.scratch);
        FreeArena(helper.arena);
    }
    FreeArena(lasting);
    return answers;
}

}  // namespace brimsel::python
