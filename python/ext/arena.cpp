// Memory for copied texts, in chunks of a quarter megabyte or of one long text.
#include "arena.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace brimsel::python {
namespace {

constexpr std::size_t kChunkBytes = 1 << 18;

}  // namespace

void Rewind(Arena& arena) noexcept {
    for (Chunk* chunk = arena.first; chunk != nullptr; chunk = chunk->next) chunk->used = 0;
    arena.current = arena.first;
}

void FreeArena(Arena& arena) noexcept {
    for (Chunk* chunk = arena.first; chunk != nullptr;) {
        Chunk* next = chunk->next;
        std::free(chunk);
        chunk = next;
    }
    arena = Arena{};
}

bool Keep(Arena& arena, const Text& text, const char*& copy) noexcept {
    copy = nullptr;
    if (text.bytes == nullptr) return true;
    const std::size_t size = static_cast<std::size_t>(text.size);
    const std::size_t room = sizeof size + size + 1;
    Chunk* chunk = arena.current;
    if (chunk == nullptr || chunk->capacity - chunk->used < room) {
        Chunk* next = chunk == nullptr ? arena.first : chunk->next;
        if (next == nullptr || next->capacity < room) {
            const std::size_t capacity = std::max(kChunkBytes, room);
            void* memory = std::malloc(sizeof(Chunk) + capacity);
            if (memory == nullptr) return false;
            Chunk* made = new (memory) Chunk{next, capacity, 0};
            (chunk == nullptr ? arena.first : chunk->next) = made;
            next = made;
        }
        chunk = arena.current = next;
    }
    char* at = chunk->Bytes() + chunk->used + sizeof size;
    std::memcpy(at - sizeof size, &size, sizeof size);
    std::memcpy(at, text.bytes, size);
    at[size] = 0;
    chunk->used += room;
    copy = at;
    return true;
}

}  // namespace brimsel::python
