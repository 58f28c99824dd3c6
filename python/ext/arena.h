// Memory for the texts a thread copies out of Python objects: chunks that never move, taken from the C allocator.
#pragma once
#include <cstddef>
#include <cstring>

#include "text.h"

namespace brimsel::python {

struct Chunk {
    Chunk* next;
    std::size_t capacity;
    std::size_t used;
    char* Bytes() { return reinterpret_cast<char*>(this + 1); }
};

struct Arena {
    Chunk* first = nullptr;
    Chunk* current = nullptr;
};

// Makes every chunk free again, for the next round's copies.
void Rewind(Arena& arena) noexcept;

void FreeArena(Arena& arena) noexcept;

// A zero-terminated copy of text in copy (nullptr for a null text), its length in the bytes before it; false
// when no memory is left. Helper threads call it while the calling thread holds the interpreter's lock, so it
// takes the C allocator's memory: Python's may be hooked (tracemalloc's hook takes the lock) and would wait forever.
bool Keep(Arena& arena, const Text& text, const char*& copy) noexcept;

// A large block of memory for one call, mapped afresh each time: on pages of 2 MiB where the system has them, so
// that the call takes a few faults for it rather than one every 4 KiB.
struct Pages {
    void* mapped = nullptr;  // what to unmap, or the C allocator's memory for a small block
    std::size_t size = 0;    // the mapping's size; 0 for the C allocator's memory
};

// bytes of memory that the caller fills before it reads, or nullptr when none is left.
void* TakePages(Pages& pages, std::size_t bytes) noexcept;

void FreePages(Pages& pages) noexcept;

// The length of a copy that Keep made.
inline std::size_t CopyLength(const char* copy) noexcept {
    std::size_t size;
    std::memcpy(&size, copy - sizeof size, sizeof size);
    return size;
}

}  // namespace brimsel::python
