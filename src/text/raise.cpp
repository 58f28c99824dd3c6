// The out-of-range failure that malformed texts raise.
#include <stdexcept>

#include "text/split_text.h"

namespace brimsel {

void RaiseOutOfRange(const char* why) { throw std::out_of_range(why); }

}  // namespace brimsel
