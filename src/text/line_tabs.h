// LineTabs: what a scan of a line saw of its fields on the way to its end.
#pragma once

#include <cstddef>

namespace brimsel {

// Whether the line holds exactly two tabs and neither a backslash nor a zero byte, and then where the two
// tabs stand in it. Not plain says nothing.
struct LineTabs {
    bool plain = false;
    std::size_t first = 0;
    std::size_t second = 0;
};

}  // namespace brimsel
