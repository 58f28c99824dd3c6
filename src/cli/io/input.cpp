// ReadSome, IsStreamed and IsDirectory on the file descriptor under the stream.
#include "cli/io/input.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace brimsel::cli {
namespace {

#ifdef _WIN32
using StatRecord = struct _stat;
int StatOf(std::FILE* in, StatRecord& record) noexcept { return _fstat(_fileno(in), &record); }
bool IsRegular(unsigned mode) noexcept { return (mode & _S_IFMT) == _S_IFREG; }
bool IsFolder(unsigned mode) noexcept { return (mode & _S_IFMT) == _S_IFDIR; }
#else
using StatRecord = struct stat;
int StatOf(std::FILE* in, StatRecord& record) noexcept { return fstat(fileno(in), &record); }
bool IsRegular(unsigned mode) noexcept { return S_ISREG(mode); }
bool IsFolder(unsigned mode) noexcept { return S_ISDIR(mode); }
#endif

}  // namespace

// Reads from the descriptor, past the stream's own buffer, so stdio reads on the same stream must
// not be mixed with it.
long ReadSome(std::FILE* in, char* buffer, std::size_t size) noexcept {
    // The cap keeps the count within the int that _read returns; a larger request just gets fewer
    // bytes, and the caller reads again.
    const std::size_t asked = size > INT_MAX ? INT_MAX : size;
    for (;;) {
#ifdef _WIN32
        const long got = _read(_fileno(in), buffer, static_cast<unsigned>(asked));
#else
        const long got = static_cast<long>(read(fileno(in), buffer, asked));
#endif
        // A signal that arrives before any byte is no failure, so the read is tried again.
        if (got >= 0 || errno != EINTR) return got;
    }
}

bool InputWaiting(std::FILE* in) noexcept {
#ifdef _WIN32
    DWORD waiting = 0;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(in)));
    // Peeking with no buffer only counts the bytes and leaves them for the next read.
    return GetFileType(handle) == FILE_TYPE_PIPE && PeekNamedPipe(handle, nullptr, 0, nullptr, &waiting, nullptr) &&
           waiting > 0;
#else
    // The zero timeout makes poll return at once; a hang-up without POLLIN does not count as
    // waiting input.
    pollfd waiting{fileno(in), POLLIN, 0};
    return poll(&waiting, 1, 0) == 1 && (waiting.revents & POLLIN) != 0;
#endif
}

// Decided by exclusion, so a character device counts as streamed too. When the status call fails
// the answer is false.
bool IsStreamed(std::FILE* in) noexcept {
    StatRecord record{};
    return StatOf(in, record) == 0 && !IsRegular(static_cast<unsigned>(record.st_mode)) &&
           !IsFolder(static_cast<unsigned>(record.st_mode));
}

bool IsDirectory(std::FILE* in) noexcept {
    StatRecord record{};
    return StatOf(in, record) == 0 && IsFolder(static_cast<unsigned>(record.st_mode));
}

std::FILE* OpenInput(const char* path, int& error) noexcept {
    // C does not require fopen to set errno, so it is cleared first, and a failure that leaves it
    // 0 is given as ENOENT.
    errno = 0;
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr) {
        error = errno != 0 ? errno : ENOENT;
        return nullptr;
    }
    // POSIX systems commonly let fopen open a directory for reading and fail only at the first
    // read, so it is turned away here and the stream closed.
    if (IsDirectory(in)) {
        std::fclose(in);
        error = EISDIR;
        return nullptr;
    }
    return in;
}

}  // namespace brimsel::cli
