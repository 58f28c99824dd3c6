// The few system calls that the tool's input needs, on POSIX and on Windows.
#pragma once

#include <cstddef>
#include <cstdio>

namespace brimsel::cli {

// Reads what is there, up to size bytes, without waiting for more than the first: the count, 0 at
// the end, or -1 with errno set.
long ReadSome(std::FILE* in, char* buffer, std::size_t size) noexcept;

// Whether a read of a pipe, a terminal or a socket would return at once (never for a Windows console).
bool InputWaiting(std::FILE* in) noexcept;

// Whether the input is a pipe, a terminal or a socket, where lines arrive one by one.
bool IsStreamed(std::FILE* in) noexcept;

// Whether the open input is a directory.
bool IsDirectory(std::FILE* in) noexcept;

// Opens a file to read as bytes; null with errno in error when it cannot, EISDIR for a directory.
std::FILE* OpenInput(const char* path, int& error) noexcept;

}  // namespace brimsel::cli
