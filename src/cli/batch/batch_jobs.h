// RunBatchJobs: a batch answered by a team of threads, as one job answers it.
#pragma once

#include <cstdio>

#include "cli/batch/batch.h"

namespace brimsel::cli {

// RunBatch with options.jobs threads answering blocks of lines while the calling thread reads and one
// more writes, in input order; a line longer than a block, and all after it, is answered as one job
// answers it. When no thread can be started, one job answers all.
int RunBatchJobs(std::FILE* in, std::FILE* out, std::FILE* err, const BatchOptions& options);

}  // namespace brimsel::cli
