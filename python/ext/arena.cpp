// Memory for copied texts, in chunks of a quarter megabyte or of one long text.
#include "arena.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace brimsel::python {
namespace {

constexpr std::size_t kChunkBytes = 1 << 18;
constexpr std::size_t kHugePage = std::size_t{1} << 21;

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

void* TakePages(Pages& pages, std::size_t bytes) noexcept {
    pages = Pages{};
#if defined(MADV_HUGEPAGE)
    if (bytes >= kHugePage) {
        // A huge page must start on a boundary of its size, which the mapping's start need not be on: the
        // mapping holds the block's whole huge pages from the first boundary in it, and no more is advised.
        const std::size_t whole = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        const std::size_t size = whole + kHugePage;
        void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) return nullptr;
        pages = Pages{mapped, size};
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(mapped);
        char* aligned = static_cast<char*>(mapped) + ((kHugePage - start % kHugePage) % kHugePage);
        // Only advice: where the system has no huge pages to give, the block is on small ones.
        madvise(aligned, whole, MADV_HUGEPAGE);
        return aligned;
    }
#endif
    pages.mapped = std::malloc(std::max<std::size_t>(bytes, 1));
    return pages.mapped;
}

void FreePages(Pages& pages) noexcept {
    if (pages.size > 0)
        munmap(pages.mapped, pages.size);
    else
        std::free(pages.mapped);
    pages = Pages{};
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
