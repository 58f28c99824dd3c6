// Console: wasi-libc's system calls answered inside the module, so that it imports nothing. Its three
// streams are memory; every other call, a file opened among them, fails as it would without rights.
#include "wasm/console.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <wasi/api.h>

namespace brimsel::wasm {
namespace {

// The streams of the one thread of a module instance.
struct Streams {
    std::string_view in;
    std::size_t read = 0;
    std::string out;
    std::string err;
};

Streams& TheStreams() {
    static Streams streams;
    return streams;
}

}  // namespace

void ConsoleReset(std::string_view in) {
    Streams& streams = TheStreams();
    streams.in = in;
    streams.read = 0;
    streams.out.clear();
    streams.err.clear();
}

const std::string& ConsoleOut() { return TheStreams().out; }
const std::string& ConsoleErr() { return TheStreams().err; }

}  // namespace brimsel::wasm

// wasi-libc calls these names, which the module would otherwise import from the host.
extern "C" {

std::int32_t __imported_wasi_snapshot_preview1_fd_read(std::int32_t fd, std::int32_t iovs, std::int32_t count,
                                                        std::int32_t readAt) {
    if (fd != 0) return __WASI_ERRNO_BADF;
    brimsel::wasm::Streams& streams = brimsel::wasm::TheStreams();
    const auto* vectors = reinterpret_cast<const __wasi_iovec_t*>(iovs);
    std::size_t total = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t left = streams.in.size() - streams.read;
        const std::size_t take = vectors[i].buf_len < left ? vectors[i].buf_len : left;
        if (take > 0) std::memcpy(vectors[i].buf, streams.in.data() + streams.read, take);
        streams.read += take;
        total += take;
    }
    *reinterpret_cast<__wasi_size_t*>(readAt) = total;
    return __WASI_ERRNO_SUCCESS;
}

std::int32_t __imported_wasi_snapshot_preview1_fd_write(std::int32_t fd, std::int32_t iovs, std::int32_t count,
                                                         std::int32_t writtenAt) {
    if (fd != 1 && fd != 2) return __WASI_ERRNO_BADF;
    std::string& to = fd == 1 ? brimsel::wasm::TheStreams().out : brimsel::wasm::TheStreams().err;
    const auto* vectors = reinterpret_cast<const __wasi_ciovec_t*>(iovs);
    std::size_t total = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        to.append(reinterpret_cast<const char*>(vectors[i].buf), vectors[i].buf_len);
        total += vectors[i].buf_len;
    }
    *reinterpret_cast<__wasi_size_t*>(writtenAt) = total;
    return __WASI_ERRNO_SUCCESS;
}

// The three streams are devices; nothing else is open, and there are no folders to open files in.
std::int32_t __imported_wasi_snapshot_preview1_fd_fdstat_get(std::int32_t fd, std::int32_t statAt) {
    if (fd < 0 || fd > 2) return __WASI_ERRNO_BADF;
    __wasi_fdstat_t stat{};
    stat.fs_filetype = __WASI_FILETYPE_CHARACTER_DEVICE;
    stat.fs_rights_base = fd == 0 ? __WASI_RIGHTS_FD_READ : __WASI_RIGHTS_FD_WRITE;
    *reinterpret_cast<__wasi_fdstat_t*>(statAt) = stat;
    return __WASI_ERRNO_SUCCESS;
}

std::int32_t __imported_wasi_snapshot_preview1_fd_filestat_get(std::int32_t fd, std::int32_t statAt) {
    if (fd < 0 || fd > 2) return __WASI_ERRNO_BADF;
    __wasi_filestat_t stat{};
    stat.filetype = __WASI_FILETYPE_CHARACTER_DEVICE;
    *reinterpret_cast<__wasi_filestat_t*>(statAt) = stat;
    return __WASI_ERRNO_SUCCESS;
}

std::int32_t __imported_wasi_snapshot_preview1_fd_fdstat_set_flags(std::int32_t fd, std::int32_t) {
    return fd >= 0 && fd <= 2 ? __WASI_ERRNO_NOTSUP : __WASI_ERRNO_BADF;
}

std::int32_t __imported_wasi_snapshot_preview1_fd_seek(std::int32_t fd, std::int64_t, std::int32_t, std::int32_t) {
    return fd >= 0 && fd <= 2 ? __WASI_ERRNO_SPIPE : __WASI_ERRNO_BADF;
}

std::int32_t __imported_wasi_snapshot_preview1_fd_close(std::int32_t fd) {
    return fd >= 0 && fd <= 2 ? __WASI_ERRNO_SUCCESS : __WASI_ERRNO_BADF;
}

std::int32_t __imported_wasi_snapshot_preview1_fd_prestat_get(std::int32_t, std::int32_t) { return __WASI_ERRNO_BADF; }

std::int32_t __imported_wasi_snapshot_preview1_fd_prestat_dir_name(std::int32_t, std::int32_t, std::int32_t) {
    return __WASI_ERRNO_BADF;
}

std::int32_t __imported_wasi_snapshot_preview1_path_open(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                                          std::int32_t, std::int64_t, std::int64_t, std::int32_t,
                                                          std::int32_t) {
    return __WASI_ERRNO_NOTCAPABLE;
}

// exit() and abort() end the instance: the script sees a trap and makes a new one.
[[noreturn]] void __imported_wasi_snapshot_preview1_proc_exit(std::int32_t) { __builtin_trap(); }

}  // extern "C"
