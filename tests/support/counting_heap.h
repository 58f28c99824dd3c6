// HeapWatch: counts this thread's heap traffic while it lives and can make one allocation fail.
#pragma once

namespace brimsel::testing_support {

struct HeapTally {
    long allocations = 0;  // operator new and malloc calls, each counted once
    long releases = 0;     // operator delete and free calls of a block
    long failable = 0;     // allocations that a watch could have failed
    bool failed = false;   // the chosen allocation was reached and failed
};

// Only for the test executable that links tests/support/counting_heap.cpp, which replaces
// operator new and delete (and, without AddressSanitizer, malloc and free) for that executable.
class HeapWatch {
public:
    // failAt: the 1-based number of the failable allocation to fail; 0 fails none.
    explicit HeapWatch(long failAt = 0);
    ~HeapWatch();
    HeapWatch(const HeapWatch&) = delete;
    HeapWatch& operator=(const HeapWatch&) = delete;

    HeapTally Tally() const;

private:
    long failAt_;
    HeapTally tally_;
    HeapWatch* outer_;
    friend struct HeapWatchAccess;
};

// Whether malloc and free are counted and failable in this build, not only operator new.
bool MallocIsFailable();

}  // namespace brimsel::testing_support
