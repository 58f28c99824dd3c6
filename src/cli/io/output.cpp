// Output: one fwrite a block, and a flush after it, so that a failure shows at once.
#include "cli/io/output.h"

#include <cerrno>
#include <cstring>

namespace brimsel::cli {

// FlushIfFull writes only once the text has reached kBlock, so the last append can run past it;
// 4096 spare bytes keep a small overrun from reallocating.
Output::Output(std::FILE* stream) : stream_(stream) { pending_.reserve(kBlock + 4096); }

bool Output::Flush() {
    if (error_ != 0) return false;
    // Cleared so that an old errno is not taken for this failure; EIO stands in when the library
    // sets none.
    errno = 0;
    const std::size_t written = pending_.empty() ? 0 : std::fwrite(pending_.data(), 1, pending_.size(), stream_);
    if (written != pending_.size() || std::fflush(stream_) != 0) error_ = errno != 0 ? errno : EIO;
    pending_.clear();
    return error_ == 0;
}

bool Output::Write(const char* bytes, std::size_t size) {
    if (!pending_.empty() && !Flush()) return false;
    // Flush makes this check too, but is skipped when nothing is pending.
    if (error_ != 0) return false;
    errno = 0;
    const std::size_t written = size == 0 ? 0 : std::fwrite(bytes, 1, size, stream_);
    if (written != size || std::fflush(stream_) != 0) error_ = errno != 0 ? errno : EIO;
    return error_ == 0;
}

bool StreamWritten(std::FILE* stream, int& error) noexcept {
    errno = 0;
    // ferror also catches a write that failed before this flush.
    if (std::fflush(stream) == 0 && !std::ferror(stream)) return true;
    error = errno != 0 ? errno : EIO;
    return false;
}

void ReportWriteFailure(std::FILE* err, const char* what, int error) noexcept {
    std::fprintf(err, "brimsel: cannot write %s: %s\n", what, std::strerror(error));
}

}  // namespace brimsel::cli
