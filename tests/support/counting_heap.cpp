// Replaced operator new and delete, plus malloc counting, behind HeapWatch.
#include "support/counting_heap.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces a sanitizer by these macros, Clang through __has_feature; either way the runtime
// keeps its own malloc and this file only listens through its hooks.
#define BRIMSEL_HEAP_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BRIMSEL_HEAP_SANITIZED 1
#endif
#endif

#ifndef BRIMSEL_HEAP_SANITIZED
// glibc's own allocator, which the replaced malloc family forwards to.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}
#endif

namespace brimsel::testing_support {

// The one door between the allocation functions and a HeapWatch's private tally. Both statics are
// per thread, so the counts need no lock and other threads' traffic stays out.
struct HeapWatchAccess {
    // Counts one allocation of the watching thread; true when it is the one to fail.
    static bool Allocate(bool failable) noexcept {
        HeapWatch* watch = current;
        if (watch == nullptr) return false;
        // With failAt 3 the third failable call returns true, leaving failable at 3 and
        // allocations at 2; the fourth passes again. The count is raised before the comparison, so
        // failAt 0 never matches.
        if (failable && ++watch->tally_.failable == watch->failAt_) {
            watch->tally_.failed = true;
            return true;
        }
        ++watch->tally_.allocations;
        return false;
    }
    static void Release() noexcept {
        if (current != nullptr) ++current->tally_.releases;
    }

    static thread_local HeapWatch* current;
    // Set while an operator runs, so that the malloc inside it is not counted again.
    static thread_local bool insideOperator;
};

thread_local HeapWatch* HeapWatchAccess::current = nullptr;
thread_local bool HeapWatchAccess::insideOperator = false;

// Watches nest: the new one takes over the thread's counting and the outer one stands still until
// it goes. They must therefore be destroyed in reverse order, on the thread that made them.
HeapWatch::HeapWatch(long failAt) : failAt_(failAt), outer_(HeapWatchAccess::current) {
    HeapWatchAccess::current = this;
}

HeapWatch::~HeapWatch() { HeapWatchAccess::current = outer_; }

HeapTally HeapWatch::Tally() const { return tally_; }

}  // namespace brimsel::testing_support

namespace {

using brimsel::testing_support::HeapWatchAccess;

#ifdef BRIMSEL_HEAP_SANITIZED
// Called through pointers: the compiler knows malloc and free and would drop the flag's stores.
void* (*volatile gMalloc)(std::size_t) = std::malloc;
void* (*volatile gAlignedAlloc)(std::size_t, std::size_t) = std::aligned_alloc;
void (*volatile gFree)(void*) = std::free;

// An alignment of 0 asks for a plain malloc. Otherwise the size is rounded up to a multiple of the
// alignment for aligned_alloc: 33 bytes at 32 become 64. The flag silences the malloc hook, as
// Allocate has already counted the call.
void* RawAllocate(std::size_t size, std::size_t alignment) noexcept {
    HeapWatchAccess::insideOperator = true;
    void* block = alignment == 0 ? gMalloc(size)
                                 : gAlignedAlloc(alignment, (size + alignment - 1) / alignment * alignment);
    HeapWatchAccess::insideOperator = false;
    return block;
}
// The flag keeps the free hook from counting a block that Release has just counted.
void RawRelease(void* block) noexcept {
    HeapWatchAccess::insideOperator = true;
    gFree(block);
    HeapWatchAccess::insideOperator = false;
}
#else
// Goes straight to glibc, past the malloc replaced below, which would count the same allocation a
// second time.
void* RawAllocate(std::size_t size, std::size_t alignment) noexcept {
    return alignment == 0 ? __libc_malloc(size) : __libc_memalign(alignment, size);
}
void RawRelease(void* block) noexcept { __libc_free(block); }
#endif

// The watch is asked before the heap is touched, so a chosen failure leaves no block behind.
void* Allocate(std::size_t size, std::size_t alignment) noexcept {
    if (HeapWatchAccess::Allocate(true)) return nullptr;
    // operator new must give a non-null pointer even for 0 bytes, while malloc(0) may return null,
    // which would read as a failure here.
    return RawAllocate(size == 0 ? 1 : size, alignment);
}

// A failure chosen by the watch and a real lack of memory both arrive as null and throw the same
// std::bad_alloc.
void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    void* block = Allocate(size, alignment);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

// Deleting null is allowed and releases nothing, so it is not counted.
void Release(void* block) noexcept {
    if (block == nullptr) return;
    HeapWatchAccess::Release();
    RawRelease(block);
}

}  // namespace

bool brimsel::testing_support::MallocIsFailable() {
#ifdef BRIMSEL_HEAP_SANITIZED
    return false;
#else
    return true;
#endif
}

#ifdef BRIMSEL_HEAP_SANITIZED
// The sanitizer runtime calls these for every block it hands out or takes back.
extern "C" void __sanitizer_malloc_hook(const volatile void*, std::size_t) {
    // The hook only reports a block and has no way to refuse it, hence the false: it adds to
    // allocations but never to failable.
    if (!HeapWatchAccess::insideOperator) HeapWatchAccess::Allocate(false);
}
extern "C" void __sanitizer_free_hook(const volatile void*) {
    if (!HeapWatchAccess::insideOperator) HeapWatchAccess::Release();
}
#else
extern "C" void* malloc(std::size_t size) noexcept {
    if (HeapWatchAccess::Allocate(true)) {
        // Sets errno as a real failed malloc does, so callers that read it see a normal lack of
        // memory.
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) noexcept {
    if (HeapWatchAccess::Allocate(true)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, std::size_t size) noexcept {
    // glibc frees the block when the size is 0, so this counts as a release alone and cannot be
    // chosen to fail.
    if (block != nullptr && size == 0) {
        HeapWatchAccess::Release();
        return __libc_realloc(block, size);
    }
    // Comes before the release is counted: on a chosen failure the old block is still valid and
    // still the caller's, as realloc promises.
    if (HeapWatchAccess::Allocate(true)) {
        errno = ENOMEM;
        return nullptr;
    }
    // Resizing a block counts as one allocation and one release, which leaves their difference
    // unchanged; with a null block it is an allocation alone.
    if (block != nullptr) HeapWatchAccess::Release();
    return __libc_realloc(block, size);
}
extern "C" void free(void* block) noexcept {
    if (block != nullptr) HeapWatchAccess::Release();
    __libc_free(block);
}
#endif

// Every replaced form of new ends in Allocate, so each is counted and failable under one
// numbering; the 0 stands for default alignment.
void* operator new(std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, 0); }
// The nothrow forms skip AllocateOrThrow and hand the null on to the caller.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(alignment));
}

// All forms of delete share one Release: free also takes blocks from memalign and aligned_alloc,
// so size and alignment are not needed.
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { Release(block); }
