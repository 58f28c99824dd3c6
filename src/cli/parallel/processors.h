// UsableProcessors: how many processors this process may run on, the default count of jobs.
#pragma once

namespace brimsel::cli {

// The processors of the process's affinity (sched_getaffinity; on Windows the process affinity mask),
// at least 1.
unsigned UsableProcessors() noexcept;

}  // namespace brimsel::cli
