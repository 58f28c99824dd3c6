// TraceLines: a trace that keeps each line a check writes as text, for explanations.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "shared/trace.h"

namespace brimsel::cli {

class TraceLines final : public Trace {
public:
    void Line(const TracePiece* pieces, std::size_t count) noexcept override;

    std::vector<std::string> lines;
    // Set when memory ran out while a line was written; the lines are then not all there.
    bool incomplete = false;
};

}  // namespace brimsel::cli
