// brimsel._brimsel: the library's Versioncheck, digit value and kind table, and the report of a call, from Python.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <numpy/arrayobject.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "brimsel.h"
#include BRIMSEL_DIGIT_VALUE_HEADER
#include BRIMSEL_KIND_TABLE_HEADER
#include BRIMSEL_COMPARE_HEADER
#include BRIMSEL_EXPLAIN_HEADER
#include BRIMSEL_IDENTIFIER_NAMES_HEADER
#include BRIMSEL_LINT_HEADER
#include BRIMSEL_WORDS_HEADER

namespace {

// The brimsel.Result members, bound by the package once it has made them.
struct ModuleState {
    PyObject* results[4];
};

ModuleState* StateOf(PyObject* module) { return static_cast<ModuleState*>(PyModule_GetState(module)); }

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
    if (result == nullptr) {
        PyErr_Format(PyExc_SystemError, "no brimsel.Result for the code %d", code);
        return nullptr;
    }
    Py_INCREF(result);
    return result;
}

// Names an argument, or one row of a column, in messages.
struct Label {
    const char* name;
    Py_ssize_t row = -1;
};

void FormatLabel(const Label& label, char (&into)[96]) {
    if (label.row < 0)
        std::snprintf(into, sizeof into, "%s", label.name);
    else
        std::snprintf(into, sizeof into, "%s[%zd]", label.name, label.row);
}

// A text as the library reads it: zero-terminated bytes, or null.
struct Text {
    const char* bytes = nullptr;
    Py_ssize_t size = 0;
};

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

// Reads a str (as UTF-8), bytes, or None where allowed; false with an exception set for anything else.
bool ReadText(PyObject* object, const Label& label, bool noneAllowed, Text& text) {
    char name[96];
    if (object == Py_None && noneAllowed) {
        text = Text{};
        return true;
    }
    if (PyBytes_Check(object)) {
        text = Text{PyBytes_AS_STRING(object), PyBytes_GET_SIZE(object)};
        return !RefuseZeroByte(label, text.bytes, text.size);
    }
    if (PyUnicode_Check(object)) {
        Py_ssize_t size = 0;
        const char* bytes = PyUnicode_AsUTF8AndSize(object, &size);
        if (bytes == nullptr) {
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
    FormatLabel(label, name);
    PyErr_Format(PyExc_TypeError, noneAllowed ? "%s must be str, bytes or None, not %.100s"
                                              : "%s must be str or bytes, not %.100s",
                 name, Py_TYPE(object)->tp_name);
    return false;
}

// Sorts fast-call arguments into the named slots; false with TypeError set.
bool TakeArguments(const char* function, PyObject* const* args, Py_ssize_t positional, PyObject* keywords,
                   const char* const* names, Py_ssize_t count, PyObject** slots) {
    std::fill(slots, slots + count, nullptr);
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
        if (slots[slot] != nullptr) {
            PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%s'", function, names[slot]);
            return false;
        }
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

// The three texts of one call, (candidate, installed, kind), as a function's arguments; false with an exception set.
bool TakeCall(const char* function, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, Text (&texts)[3]) {
    static const char* const names[] = {"candidate", "installed", "kind"};
    PyObject* slots[3];
    if (!TakeArguments(function, args, PyVectorcall_NARGS(nargs), kwnames, names, 3, slots)) return false;
    for (int k = 0; k < 3; ++k)
        if (!ReadText(slots[k], Label{names[k]}, true, texts[k])) return false;
    return true;
}

PyObject* Check(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    Text texts[3];
    if (!TakeCall("check", args, nargs, kwnames, texts)) return nullptr;
    return ResultObject(module, Versioncheck(texts[0].bytes, texts[1].bytes, texts[2].bytes));
}

// ---- check_many

// One of check_many's three arguments: one text for every row, or a text a row. Every thread reads it
// at every row, so it has cache lines of its own, which the copying thread's stack cannot share.
struct alignas(64) Column {
    enum class Form { kOne, kObjects, kFixed };
    const char* name = nullptr;
    Form form = Form::kOne;
    Text one;                    // kOne
    PyObject* source = nullptr;  // kObjects: a list, tuple or NumPy object array
    const char* fixed = nullptr; // kFixed: NumPy bytes (dtype S), itemsize bytes a row, stride apart
    Py_ssize_t itemsize = 0;
    Py_ssize_t stride = 0;       // kFixed, and kObjects: between two rows' object pointers
    Py_ssize_t rows = -1;        // -1 for kOne
    const char* items = nullptr; // kObjects: the source's object pointers, found again for each block
};

bool OpenColumn(PyObject* source, const char* name, Column& column) {
    column.name = name;
    if (source == Py_None || PyUnicode_Check(source) || PyBytes_Check(source))
        return ReadText(source, Label{name}, true, column.one);
    if (PyList_Check(source) || PyTuple_Check(source)) {
        column.form = Column::Form::kObjects;
        column.source = source;
        column.rows = Py_SIZE(source);
        return true;
    }
    if (PyArray_Check(source)) {
        PyArrayObject* array = reinterpret_cast<PyArrayObject*>(source);
        if (PyArray_NDIM(array) != 1) {
            PyErr_Format(PyExc_ValueError, "%s must be one-dimensional, not of %d dimensions", name,
                         PyArray_NDIM(array));
            return false;
        }
        column.rows = PyArray_DIM(array, 0);
        if (PyArray_TYPE(array) == NPY_OBJECT) {
            column.form = Column::Form::kObjects;
            column.source = source;
            return true;
        }
        if (PyArray_TYPE(array) == NPY_STRING) {
            column.form = Column::Form::kFixed;
            column.fixed = static_cast<const char*>(PyArray_DATA(array));
            column.itemsize = PyArray_ITEMSIZE(array);
            column.stride = PyArray_STRIDE(array, 0);
            return true;
        }
        PyErr_Format(PyExc_TypeError, "%s is a NumPy array of dtype %R, which holds no texts; use dtype object or S",
                     name, reinterpret_cast<PyObject*>(PyArray_DESCR(array)));
        return false;
    }
    PyErr_Format(PyExc_TypeError,
                 "%s must be a sequence of texts (list, tuple, NumPy array, pandas Series) or one text, not %.100s", name,
                 Py_TYPE(source)->tp_name);
    return false;
}

// Rows a block; a thread answers at least kRowsPerThreadAtLeast of them, and check_many starts at most
// kThreadsAtMost threads. Every thread of a call takes kPieceRows rows of a block at a time.
constexpr Py_ssize_t kBlockRows = 1 << 16;
constexpr Py_ssize_t kRowsPerThreadAtLeast = 4096;
constexpr long kThreadsAtMost = 256;
constexpr Py_ssize_t kPieceRows = 1024;

// The texts one thread copies out of objects for one block, in chunks that never move, so that each
// text stays where it was copied until the block is answered.
struct Chunk {
    Chunk* next;
    std::size_t capacity;
    std::size_t used;
    char* Bytes() { return reinterpret_cast<char*>(this + 1); }
};

constexpr std::size_t kChunkBytes = 1 << 18;

struct Arena {
    Chunk* first = nullptr;
    Chunk* current = nullptr;
};

void Rewind(Arena& arena) {
    for (Chunk* chunk = arena.first; chunk != nullptr; chunk = chunk->next) chunk->used = 0;
    arena.current = arena.first;
}

void FreeArena(Arena& arena) {
    for (Chunk* chunk = arena.first; chunk != nullptr;) {
        Chunk* next = chunk->next;
        std::free(chunk);
        chunk = next;
    }
    arena = Arena{};
}

// A zero-terminated copy of the text in copy (nullptr for a null text); false when no memory is left.
// Helper threads call it while the calling thread holds the interpreter's lock, so it takes the C allocator's
// memory: Python's raw allocator may be hooked (tracemalloc's hook takes the lock) and would wait forever.
bool Keep(Arena& arena, const Text& text, const char*& copy) {
    copy = nullptr;
    if (text.bytes == nullptr) return true;
    const std::size_t size = static_cast<std::size_t>(text.size);
    Chunk* chunk = arena.current;
    if (chunk == nullptr || chunk->capacity - chunk->used <= size) {
        Chunk* next = chunk == nullptr ? arena.first : chunk->next;
        if (next == nullptr || next->capacity <= size) {
            const std::size_t capacity = std::max(kChunkBytes, size + 1);
            void* memory = std::malloc(sizeof(Chunk) + capacity);
            if (memory == nullptr) return false;
            Chunk* made = new (memory) Chunk{next, capacity, 0};
            (chunk == nullptr ? arena.first : chunk->next) = made;
            next = made;
        }
        chunk = arena.current = next;
    }
    char* at = chunk->Bytes() + chunk->used;
    std::memcpy(at, text.bytes, size);
    at[size] = 0;
    chunk->used += size + 1;
    copy = at;
    return true;
}

// Where a thread leaves a row's text that only the calling thread, under the interpreter's lock, may read.
constexpr char kUnread[1] = {0};

// Not a result code: marks a row of NumPy bytes that holds a zero byte, which is then refused.
constexpr std::int32_t kRefused = INT32_MIN;

// One block of rows, which every thread of the call first copies out of the object columns (while the
// calling thread holds the interpreter's lock and runs no Python code, so that no object can change or
// go), then answers (without the lock). On cache lines of its own, as Column is.
struct alignas(64) Block {
    enum class Step { kCopy, kAnswer };
    const Column* columns = nullptr;
    const char** texts[3] = {};  // a kObjects column's row texts: copies, nullptr for None, or kUnread
    Step step = Step::kCopy;
    Py_ssize_t begin = 0;
    Py_ssize_t end = 0;
    std::int32_t* out = nullptr;
    const char* zeros = nullptr;  // as many zero bytes as the widest kFixed row
    alignas(64) std::atomic<Py_ssize_t> next{0};  // the first row that no thread has taken yet
};

struct Team;

// One thread's part of the call: its own buffers, on cache lines of their own.
struct alignas(64) Helper {
    Team* team = nullptr;
    Block* block = nullptr;
    char* scratch = nullptr;  // holds the buffers, on cache lines that no other thread writes
    char* buffers[3] = {};    // a full-width row of a kFixed column, zero-terminated
    Arena arena;              // the texts this thread copied for the block
    Py_ssize_t unread = -1;   // the first row this thread left kUnread in the block, or -1
    Py_ssize_t refused = -1;  // the first row this thread marked kRefused in the block, or -1
};

// Reads, without a call into Python, None, bytes, or a str of ASCII only (whose bytes stand right after
// its header); false for any other object and for a text with a zero byte, which ReadText then reads.
inline bool ReadPlainly(PyObject* object, Text& text) {
    if (object == Py_None) {
        text = Text{};
        return true;
    }
    if (PyBytes_Check(object))
        text = Text{PyBytes_AS_STRING(object), PyBytes_GET_SIZE(object)};
    else if (PyUnicode_Check(object) && PyUnicode_IS_COMPACT_ASCII(object))
        text = Text{static_cast<const char*>(PyUnicode_DATA(object)), PyUnicode_GET_LENGTH(object)};
    else
        return false;
    return std::memchr(text.bytes, 0, static_cast<std::size_t>(text.size)) == nullptr;
}

inline PyObject* Item(const Column& column, Py_ssize_t row) {
    PyObject* object = *reinterpret_cast<PyObject* const*>(column.items + row * column.stride);
    return object == nullptr ? Py_None : object;  // an unset slot of an object array, which NumPy reads as None
}

// Copies pieces of the block out of the object columns until none is left.
void Copy(Helper& helper) {
    Block& block = *helper.block;
    Rewind(helper.arena);
    // A column often holds few objects many times over (pandas reads equal texts as one object, and a
    // kind column holds a handful): each is copied once a block.
    struct Seen {
        PyObject* object;
        const char* text;
    };
    Seen seen[3][256] = {};
    constexpr Py_ssize_t kAhead = 16;  // rows: the objects lie anywhere, so they are fetched early
    for (;;) {
        const Py_ssize_t begin = block.next.fetch_add(kPieceRows, std::memory_order_relaxed);
        if (begin >= block.end) return;
        const Py_ssize_t end = std::min(block.end, begin + kPieceRows);
        for (int k = 0; k < 3; ++k) {
            const Column& column = block.columns[k];
            if (column.form != Column::Form::kObjects) continue;
            const char** texts = block.texts[k] - block.begin;
            for (Py_ssize_t row = begin; row < end; ++row) {
                if (row + kAhead < end) __builtin_prefetch(Item(column, row + kAhead));
                PyObject* object = Item(column, row);
                Seen& slot = seen[k][(reinterpret_cast<std::uintptr_t>(object) >> 4) % std::size(seen[k])];
                if (slot.object == object) {
                    texts[row] = slot.text;
                    continue;
                }
                Text text;
                const char* kept;
                // Out of memory, the row is left too: ReadUnread says so.
                if (!ReadPlainly(object, text) || !Keep(helper.arena, text, kept)) kept = kUnread;
                if (kept == kUnread) {
                    if (helper.unread < 0 || row < helper.unread) helper.unread = row;
                } else {
                    slot = Seen{object, kept};
                }
                texts[row] = kept;
            }
        }
    }
}

// Reads, under the interpreter's lock, the rows from the first that a thread left kUnread; false with
// check's exception, and the row in failedRow, for the first row that check would refuse.
bool ReadUnread(Block& block, Py_ssize_t from, Arena& arena, Py_ssize_t& failedRow) {
    for (Py_ssize_t row = from; row < block.end; ++row) {
        for (int k = 0; k < 3; ++k) {
            const Column& column = block.columns[k];
            if (column.form != Column::Form::kObjects || block.texts[k][row - block.begin] != kUnread) continue;
            Text text;
            if (!ReadText(Item(column, row), Label{column.name, row}, true, text)) {
                failedRow = row;
                return false;
            }
            const char* kept;
            if (!Keep(arena, text, kept)) {
                PyErr_NoMemory();
                failedRow = row;
                return false;
            }
            block.texts[k][row - block.begin] = kept;
        }
    }
    return true;
}

// Points the object columns at their items for the next block; false with RuntimeError set for a column
// that changed its length while the lock was let go.
bool FindItems(Column* columns) {
    for (int k = 0; k < 3; ++k) {
        Column& column = columns[k];
        if (column.form != Column::Form::kObjects) continue;
        PyObject* source = column.source;
        PyArrayObject* array = PyArray_Check(source) ? reinterpret_cast<PyArrayObject*>(source) : nullptr;
        if ((array != nullptr ? PyArray_DIM(array, 0) : Py_SIZE(source)) != column.rows) {
            PyErr_Format(PyExc_RuntimeError, "%s changed its length during check_many", column.name);
            return false;
        }
        if (array != nullptr) {
            column.items = static_cast<const char*>(PyArray_DATA(array));
            column.stride = PyArray_STRIDE(array, 0);
        } else {
            column.items = reinterpret_cast<const char*>(PyList_Check(source) ? &PyList_GET_ITEM(source, 0)
                                                                              : &PyTuple_GET_ITEM(source, 0));
            column.stride = sizeof(PyObject*);
        }
    }
    return true;
}

// A row's text as the library reads it; false for a row of NumPy bytes with a zero byte of its own.
inline bool RowText(const Block& block, char* const* buffers, int k, Py_ssize_t row, const char*& text) {
    const Column& column = block.columns[k];
    switch (column.form) {
        case Column::Form::kOne:
            text = column.one.bytes;
            return true;
        case Column::Form::kObjects:
            text = block.texts[k][row - block.begin];
            return true;
        case Column::Form::kFixed: {
            const char* item = column.fixed + row * column.stride;
            const Py_ssize_t width = column.itemsize;
            if (width == 0) {
                text = "";
                return true;
            }
            // Read once, into the thread's own buffer: every later read is of that copy, bounded by the row's
            // width, whatever another thread writes into the array meanwhile.
            const std::size_t size = static_cast<std::size_t>(width);
            char* copy = buffers[k];
            std::memcpy(copy, item, size);
            copy[size] = 0;
            if (const void* zero = std::memchr(copy, 0, size); zero != nullptr) {
                // NumPy drops the zero bytes at the end of a row; one before other bytes is the text's own.
                const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(zero) - copy);
                const std::size_t rest = size - length - 1;
                if (rest > 0 && std::memcmp(copy + length + 1, block.zeros, rest) != 0) return false;
            }
            text = copy;
            return true;
        }
    }
    return false;
}

// Answers pieces of the block until none is left.
void Answer(Helper& helper) {
    Block& block = *helper.block;
    for (;;) {
        const Py_ssize_t begin = block.next.fetch_add(kPieceRows, std::memory_order_relaxed);
        if (begin >= block.end) return;
        const Py_ssize_t end = std::min(block.end, begin + kPieceRows);
        for (Py_ssize_t row = begin; row < end; ++row) {
            const char* texts[3];
            if (RowText(block, helper.buffers, 0, row, texts[0]) && RowText(block, helper.buffers, 1, row, texts[1]) &&
                RowText(block, helper.buffers, 2, row, texts[2])) {
                block.out[row] = Versioncheck(texts[0], texts[1], texts[2]);
            } else {
                block.out[row] = kRefused;
                if (helper.refused < 0 || row < helper.refused) helper.refused = row;
            }
        }
    }
}

void Work(Helper& helper) {
    if (helper.block->step == Block::Step::kCopy)
        Copy(helper);
    else
        Answer(helper);
}

// Raises check's ValueError for a row that Answer refused.
void RaiseRefused(const Column* columns, Py_ssize_t row) {
    for (int k = 0; k < 3; ++k) {
        const Column& column = columns[k];
        if (column.form != Column::Form::kFixed) continue;
        const char* item = column.fixed + row * column.stride;
        Py_ssize_t width = column.itemsize;
        while (width > 0 && item[width - 1] == 0) --width;
        if (RefuseZeroByte(Label{column.name, row}, item, width)) return;
    }
    // The row held a zero byte before other bytes when it was read, and holds none now.
    PyErr_Format(PyExc_ValueError, "row %zd held a zero byte before other bytes when it was read, and was changed "
                 "while check_many read it", row);
}

// The other threads of a call: started once, each takes part in every step that the calling thread
// hands out. A thread that cannot be had is left out; the others take its pieces.
struct Team {
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t handedOut = PTHREAD_COND_INITIALIZER;  // a new step, or the end
    pthread_cond_t done = PTHREAD_COND_INITIALIZER;       // the last thread is done with the step
    long steps = 0;                                       // handed out so far
    long working = 0;                                     // threads not yet done with the current step
    long size = 0;                                        // threads started
    bool over = false;
    pthread_t threads[kThreadsAtMost];
};

void* Serve(void* argument) {
    Helper& helper = *static_cast<Helper*>(argument);
    Team& team = *helper.team;
    long done = 0;
    pthread_mutex_lock(&team.lock);
    for (;;) {
        while (team.steps == done && !team.over) pthread_cond_wait(&team.handedOut, &team.lock);
        if (team.over) break;
        done = team.steps;
        pthread_mutex_unlock(&team.lock);
        Work(helper);
        pthread_mutex_lock(&team.lock);
        if (--team.working == 0) pthread_cond_signal(&team.done);
    }
    pthread_mutex_unlock(&team.lock);
    return nullptr;
}

void Assemble(Team& team, Helper* helpers, long count) {
    for (long t = 1; t < count; ++t) {
        helpers[t].team = &team;
        if (pthread_create(&team.threads[team.size], nullptr, Serve, &helpers[t]) == 0) ++team.size;
    }
}

// Takes the block through one step with the whole team, the calling thread among them; the lock on the
// team orders what each thread wrote before the step before what any reads in it.
void Take(Team& team, Helper& own, Block& block, Block::Step step) {
    block.step = step;
    block.next.store(block.begin, std::memory_order_relaxed);
    pthread_mutex_lock(&team.lock);
    team.working = team.size;
    ++team.steps;
    pthread_cond_broadcast(&team.handedOut);
    pthread_mutex_unlock(&team.lock);
    Work(own);
    pthread_mutex_lock(&team.lock);
    while (team.working > 0) pthread_cond_wait(&team.done, &team.lock);
    pthread_mutex_unlock(&team.lock);
}

void Disband(Team& team) {
    pthread_mutex_lock(&team.lock);
    team.over = true;
    pthread_cond_broadcast(&team.handedOut);
    pthread_mutex_unlock(&team.lock);
    for (long t = 0; t < team.size; ++t) pthread_join(team.threads[t], nullptr);
    pthread_mutex_destroy(&team.lock);
    pthread_cond_destroy(&team.handedOut);
    pthread_cond_destroy(&team.done);
}

// The first row of the block that a thread marked, or -1.
Py_ssize_t FirstMarked(const Helper* helpers, long count, Py_ssize_t Helper::*marked) {
    Py_ssize_t first = -1;
    for (long t = 0; t < count; ++t)
        if (helpers[t].*marked >= 0 && (first < 0 || helpers[t].*marked < first)) first = helpers[t].*marked;
    return first;
}

PyObject* CheckMany(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    if (nargs != 4) {
        PyErr_SetString(PyExc_TypeError, "_check_many(candidates, installed, kinds, threads)");
        return nullptr;
    }
    const long threads = PyLong_AsLong(args[3]);
    if (threads == -1 && PyErr_Occurred()) return nullptr;
    if (threads < 1) {
        PyErr_Format(PyExc_ValueError, "threads must be at least 1, not %ld", threads);
        return nullptr;
    }
    static const char* const names[] = {"candidates", "installed", "kinds"};
    Column columns[3];
    Py_ssize_t rows = -1;
    const char* rowsOf = nullptr;
    bool copies = false;
    for (int k = 0; k < 3; ++k) {
        if (!OpenColumn(args[k], names[k], columns[k])) return nullptr;
        copies = copies || columns[k].form == Column::Form::kObjects;
        if (columns[k].rows < 0) continue;
        if (rowsOf != nullptr && columns[k].rows != rows) {
            PyErr_Format(PyExc_ValueError, "the columns differ in length: len(%s) == %zd, len(%s) == %zd", rowsOf,
                         rows, names[k], columns[k].rows);
            return nullptr;
        }
        rows = columns[k].rows;
        rowsOf = names[k];
    }
    if (rowsOf == nullptr) {
        PyErr_SetString(PyExc_TypeError,
                        "check_many needs at least one of candidates, installed, kinds as a sequence; for one call use check");
        return nullptr;
    }
    npy_intp shape[1] = {rows};
    PyObject* answers = PyArray_SimpleNew(1, shape, NPY_INT32);
    if (answers == nullptr) return nullptr;

    // Texts held in objects are copied a block at a time, by every thread, while this one holds the lock.
    const Py_ssize_t blockRows = copies ? kBlockRows : std::max<Py_ssize_t>(rows, 1);
    const long helperCount =
        std::max<long>(1, std::min<long>({kThreadsAtMost, threads, static_cast<long>(rows / kRowsPerThreadAtLeast)}));
    Helper helpers[kThreadsAtMost];
    Block block;
    block.columns = columns;
    block.out = static_cast<std::int32_t*>(PyArray_DATA(reinterpret_cast<PyArrayObject*>(answers)));
    Py_ssize_t widest = 0;
    for (const Column& column : columns)
        if (column.form == Column::Form::kFixed) widest = std::max(widest, column.itemsize);
    char* zeros = static_cast<char*>(PyMem_RawCalloc(static_cast<std::size_t>(widest) + 1, 1));
    block.zeros = zeros;
    bool failed = zeros == nullptr;
    for (int k = 0; k < 3 && !failed; ++k) {
        if (columns[k].form != Column::Form::kObjects) continue;
        block.texts[k] = static_cast<const char**>(PyMem_RawMalloc(sizeof(const char*) * kBlockRows));
        failed = block.texts[k] == nullptr;
    }
    constexpr std::size_t kLine = 64;
    // A kFixed column's row buffer: a full-width row and its zero, in whole cache lines.
    const auto bufferBytes = [](const Column& column) {
        return (static_cast<std::size_t>(column.itemsize) + kLine) / kLine * kLine;
    };
    std::size_t scratchSize = kLine;  // the slack that lets the first buffer start on a line of its own
    for (const Column& column : columns)
        if (column.form == Column::Form::kFixed) scratchSize += bufferBytes(column);
    for (long t = 0; t < helperCount && !failed; ++t) {
        helpers[t].block = &block;
        if (scratchSize == kLine) continue;
        helpers[t].scratch = static_cast<char*>(PyMem_RawMalloc(scratchSize + kLine));
        failed = helpers[t].scratch == nullptr;
        if (failed) break;
        char* at = helpers[t].scratch + (kLine - reinterpret_cast<std::uintptr_t>(helpers[t].scratch) % kLine);
        for (int k = 0; k < 3; ++k) {
            if (columns[k].form != Column::Form::kFixed) continue;
            helpers[t].buffers[k] = at;
            at += bufferBytes(columns[k]);
        }
    }
    if (failed) PyErr_NoMemory();
    Team team;
    if (!failed) Assemble(team, helpers, helperCount);
    for (Py_ssize_t begin = 0; begin < rows && !failed; begin += blockRows) {
        block.begin = begin;
        block.end = std::min(rows, begin + blockRows);
        for (long t = 0; t < helperCount; ++t) helpers[t].unread = helpers[t].refused = -1;
        // Check's exception for a row of the object columns, raised once no earlier row is refused.
        PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
        if (copies) {
            if (!FindItems(columns)) break;
            Take(team, helpers[0], block, Block::Step::kCopy);
            const Py_ssize_t unread = FirstMarked(helpers, helperCount, &Helper::unread);
            Py_ssize_t failedRow = -1;
            if (unread >= 0 && !ReadUnread(block, unread, helpers[0].arena, failedRow)) {
                PyErr_Fetch(&type, &value, &traceback);
                block.end = failedRow;
            }
        }
        Py_BEGIN_ALLOW_THREADS
        Take(team, helpers[0], block, Block::Step::kAnswer);
        Py_END_ALLOW_THREADS
        const Py_ssize_t refused = FirstMarked(helpers, helperCount, &Helper::refused);
        if (refused >= 0) {
            Py_XDECREF(type);
            Py_XDECREF(value);
            Py_XDECREF(traceback);
            RaiseRefused(columns, refused);
            failed = true;
        } else if (type != nullptr) {
            PyErr_Restore(type, value, traceback);
            failed = true;
        } else if (PyErr_CheckSignals() < 0) {
            // Ctrl-C, or another signal's handler raising, ends the call between blocks.
            failed = true;
        }
    }
    failed = failed || PyErr_Occurred() != nullptr;
    Py_BEGIN_ALLOW_THREADS
    Disband(team);
    Py_END_ALLOW_THREADS
    PyMem_RawFree(zeros);
    for (const char**& texts : block.texts) PyMem_RawFree(texts);
    for (Helper& helper : helpers) {
        PyMem_RawFree(helper.scratch);
        FreeArena(helper.arena);
    }
    if (failed) {
        Py_DECREF(answers);
        return nullptr;
    }
    return answers;
}

// ---- value, compare, the kind table

PyObject* Value(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    static const char* const names[] = {"text"};
    PyObject* slot;
    Text text;
    if (!TakeArguments("value", args, PyVectorcall_NARGS(nargs), kwnames, names, 1, &slot) ||
        !ReadText(slot, Label{names[0]}, false, text))
        return nullptr;
    return PyLong_FromLong(brimsel::DigitValue(std::string_view(text.bytes, static_cast<std::size_t>(text.size))));
}

PyObject* Compare(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    static const char* const names[] = {"a", "op", "b"};
    PyObject* slots[3];
    Text a, b;
    if (!TakeArguments("compare", args, PyVectorcall_NARGS(nargs), kwnames, names, 3, slots) ||
        !ReadText(slots[0], Label{names[0]}, false, a) || !ReadText(slots[2], Label{names[2]}, false, b))
        return nullptr;
    if (!PyUnicode_Check(slots[1])) {
        PyErr_Format(PyExc_TypeError, "op must be str, one of lt le eq ne ge gt, not %.100s", Py_TYPE(slots[1])->tp_name);
        return nullptr;
    }
    Py_ssize_t size = 0;
    const char* word = PyUnicode_AsUTF8AndSize(slots[1], &size);
    if (word == nullptr) return nullptr;
    const auto relation = brimsel::report::OperatorOf(std::string_view(word, static_cast<std::size_t>(size)));
    if (!relation) {
        PyErr_Format(PyExc_ValueError, "op %R is none of lt le eq ne ge gt", slots[1]);
        return nullptr;
    }
    return PyBool_FromLong(brimsel::report::CompareVersions(std::string_view(a.bytes, static_cast<std::size_t>(a.size)),
                                                            *relation,
                                                            std::string_view(b.bytes, static_cast<std::size_t>(b.size))));
}

// ---- explain and lint: the report of a call, as every face reads it

// A text of the call as str; a byte that is not UTF-8 shows as its escape.
PyObject* Str(std::string_view text) {
    return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "backslashreplace");
}

PyObject* Str(const std::string& text) { return Str(std::string_view(text)); }

PyObject* SizeOrNone(bool given, std::size_t value) {
    if (!given) Py_RETURN_NONE;
    return PyLong_FromSize_t(value);
}

PyObject* FieldObject(const brimsel::TracedField& field) {
    return Py_BuildValue("{s:N,s:N}", "value", Str(field.value), "offset",
                         SizeOrNone(field.offset != brimsel::TracedField::kDefault, field.offset));
}

// A text as its kind read it: the fields hold when status is "read".
PyObject* TextObject(const brimsel::TracedText* text) {
    namespace report = brimsel::report;
    if (text == nullptr) Py_RETURN_NONE;
    const bool read = text->status == brimsel::ParseStatus::kRead;
    PyObject* fields = Py_BuildValue(
        "{s:N,s:N,s:n,s:N,s:N}", "role", Str(report::RoleName(text->role)), "entry",
        SizeOrNone(text->role == brimsel::TextRole::kEntry, text->entry), "offset", static_cast<Py_ssize_t>(text->offset),
        "text", Str(text->text), "status", Str(report::ReasonName(text->status)));
    if (fields == nullptr || !read) return fields;
    PyObject* more = Py_BuildValue(
        "{s:N,s:N,s:N,s:N,s:i,s:i,s:N,s:N}", "name", FieldObject(text->name), "version", FieldObject(text->version),
        "required_name", FieldObject(text->requiredName), "required_version", FieldObject(text->requiredVersion),
        "version_value", text->versionValue, "required_value", text->requiredValue, "state",
        text->hasState ? FieldObject(text->state) : Py_NewRef(Py_None),
        "on", text->hasState ? PyBool_FromLong(text->isOn) : Py_NewRef(Py_None));
    if (more == nullptr || PyDict_Update(fields, more) < 0) {
        Py_XDECREF(more);
        Py_DECREF(fields);
        return nullptr;
    }
    Py_DECREF(more);
    return fields;
}

PyObject* DecisionObject(const brimsel::report::CallReport& report) {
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
    if (kind == nullptr) Py_RETURN_NONE;
    return Py_BuildValue("{s:N,s:N,s:N}", "keyword", Str(kind->keyword), "kind", Str(brimsel::report::Word(kind->family)),
                         "mode",
                         Str(brimsel::report::ModeName(kind->mode)));
}

// (result, lines, records): the explanation of check --explain, line for line, and the report's records.
PyObject* Explain(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    Text texts[3];
    if (!TakeCall("explain", args, nargs, kwnames, texts)) return nullptr;
    brimsel::report::CallReport report;
    brimsel::report::Explanation explanation;
    try {
        explanation = brimsel::report::Explain(texts[0].bytes, texts[1].bytes, texts[2].bytes, report);
    } catch (const std::bad_alloc&) {
        return PyErr_NoMemory();
    }
    PyObject* lines = PyList_New(static_cast<Py_ssize_t>(explanation.lines.size()));
    if (lines == nullptr) return nullptr;
    for (std::size_t i = 0; i < explanation.lines.size(); ++i) {
        PyObject* line = Str(explanation.lines[i]);
        if (line == nullptr) {
            Py_DECREF(lines);
            return nullptr;
        }
        PyList_SET_ITEM(lines, static_cast<Py_ssize_t>(i), line);
    }
    return Py_BuildValue("(iN{s:N,s:N,s:N,s:N,s:N,s:N,s:n})", explanation.result, lines, "kind", KindObject(report),
                         "candidate", TextObject(report.candidate()), "installed", TextObject(report.installed()),
                         "entry", TextObject(report.lastEntry()), "decision", DecisionObject(report), "answer",
                         AnswerObject(report), "entries_read", static_cast<Py_ssize_t>(report.entriesRead()));
}

// [(line, column, severity, name, role, entry, offset, message, note)] for lines of the batch format, or of one
// candidate text of kind a line; note is (column, offset, message) or None. As lint --json finds them.
PyObject* Lint(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    namespace report = brimsel::report;
    if (nargs != 3) {
        PyErr_SetString(PyExc_TypeError, "_lint takes (lines, kind, file)");
        return nullptr;
    }
    Py_buffer lines;
    if (PyObject_GetBuffer(args[0], &lines, PyBUF_SIMPLE) < 0) return nullptr;
    const brimsel::KindEntry* kind = nullptr;
    if (args[1] != Py_None) {
        Text keyword;
        if (!ReadText(args[1], Label{"kind"}, false, keyword)) {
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
    const char* file = PyUnicode_AsUTF8AndSize(args[2], &fileSize);
    if (file == nullptr) {
        PyBuffer_Release(&lines);
        return nullptr;
    }
    report::LintedLines linted;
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
    if (outOfMemory) return PyErr_NoMemory();
    PyObject* found = PyList_New(static_cast<Py_ssize_t>(linted.findings.size()));
    if (found == nullptr) return nullptr;
    for (std::size_t i = 0; i < linted.findings.size(); ++i) {
        const report::Finding& finding = linted.findings[i];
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
        PyList_SET_ITEM(found, static_cast<Py_ssize_t>(i), item);
    }
    return found;
}

PyObject* KindTable(PyObject*, PyObject*) {
    PyObject* table = PyTuple_New(static_cast<Py_ssize_t>(brimsel::kKindTable.size()));
    if (table == nullptr) return nullptr;
    Py_ssize_t at = 0;
    for (const brimsel::KindEntry& entry : brimsel::kKindTable) {
        // The kind that a keyword names is the install-mode keyword of its family.
        std::string_view family;
        for (const brimsel::KindEntry& other : brimsel::kKindTable)
            if (other.family == entry.family && other.mode == brimsel::Mode::kInstall) family = other.keyword;
        PyObject* row = Py_BuildValue("(s#s#i)", entry.keyword.data(), static_cast<Py_ssize_t>(entry.keyword.size()),
                                      family.data(), static_cast<Py_ssize_t>(family.size()),
                                      entry.mode == brimsel::Mode::kInstall ? 0 : 1);
        if (row == nullptr) {
            Py_DECREF(table);
            return nullptr;
        }
        PyTuple_SET_ITEM(table, at++, row);
    }
    return table;
}

PyObject* BindResults(PyObject* module, PyObject* results) {
    if (!PyTuple_Check(results) || PyTuple_GET_SIZE(results) != 4) {
        PyErr_SetString(PyExc_TypeError, "_bind_results takes the four Result members in a tuple");
        return nullptr;
    }
    ModuleState* state = StateOf(module);
    for (int slot = 0; slot < 4; ++slot) {
        PyObject* member = PyTuple_GET_ITEM(results, slot);
        const long code = PyLong_AsLong(member);
        if (code == -1 && PyErr_Occurred()) return nullptr;
        if (ResultSlot(static_cast<int>(code)) != slot) {
            PyErr_Format(PyExc_ValueError, "_bind_results: member %d has the code %ld", slot, code);
            return nullptr;
        }
        Py_INCREF(member);
        Py_XSETREF(state->results[slot], member);
    }
    Py_RETURN_NONE;
}

PyObject* Noop(PyObject*, PyObject*) { Py_RETURN_NONE; }

PyMethodDef kMethods[] = {
    {"check", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(Check)), METH_FASTCALL | METH_KEYWORDS,
     "check(candidate, installed, kind)\n--\n\n"
     "Judges candidate against installed for the kind keyword, as Versioncheck does.\n\n"
     "Each text is str (handed over as its UTF-8 bytes), bytes, or None for a null text.\n"
     "Returns a brimsel.Result. Raises TypeError for another type and ValueError for a text\n"
     "that holds a zero byte or a str that UTF-8 cannot encode."},
    {"_check_many", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(CheckMany)), METH_FASTCALL,
     "_check_many(candidates, installed, kinds, threads, /)\n--\n\n"
     "check_many's loop, on lists, tuples, NumPy object or S arrays, or one text a column."},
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

int Traverse(PyObject* module, visitproc visit, void* arg) {
    for (PyObject* result : StateOf(module)->results) Py_VISIT(result);
    return 0;
}

int Clear(PyObject* module) {
    for (PyObject*& result : StateOf(module)->results) Py_CLEAR(result);
    return 0;
}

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

PyMODINIT_FUNC PyInit__brimsel(void) {
    import_array();
    PyObject* module = PyModule_Create(&kModule);
    if (module == nullptr) return nullptr;
    std::fill(std::begin(StateOf(module)->results), std::end(StateOf(module)->results), nullptr);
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
