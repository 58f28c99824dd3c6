// UsableProcessors from the process's affinity, on Linux and on Windows.
#include "cli/parallel/processors.h"

#include <bit>
#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#include <unistd.h>
#endif

namespace brimsel::cli {

unsigned UsableProcessors() noexcept {
#ifdef _WIN32
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    // Each set bit of the process mask is one processor, so 0b1011 gives 3; an empty mask counts
    // as a failure.
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<std::uintptr_t>(process)));
    return 1;
#else
#ifdef CPU_COUNT
    cpu_set_t set;
    CPU_ZERO(&set);
    // Pid 0 asks about the caller; on failure, control falls through to the online count, which
    // ignores affinity.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure, which the cast alone would turn into a huge count.
    return online > 0 ? static_cast<unsigned>(online) : 1;
#endif
}

}  // namespace brimsel::cli
