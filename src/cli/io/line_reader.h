// ReadLines: the lines of an input, each whole, as they arrive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace brimsel::cli {

class LineHandler {
public:
    virtual ~LineHandler() = default;
    // One line without its newline or the carriage return before it; line[size] may be written.
    // Returns false to stop reading.
    virtual bool OnLine(char* line, std::size_t size, std::uint64_t number) = 0;
    // Every line that has arrived is handled and the input may now wait: returns false to stop.
    virtual bool OnIdle() = 0;
};

enum class ReadEnd { kEnd, kStopped, kReadFailure, kOutOfMemory };

struct ReadResult {
    ReadEnd end = ReadEnd::kEnd;
    int error = 0;           // errno of a read failure
    std::uint64_t line = 0;  // the last line read whole, or the line that memory ran out on
};

// Hands every line to the handler but empty lines and lines that begin with '#', numbered from 1;
// a UTF-8 byte order mark at the start is dropped. From a pipe or a terminal each read's whole
// lines are handled before the next read waits; from a file chunkSize bytes are read at a time.
// A line longer than the buffer grows it in place, so it takes about its own size.
ReadResult ReadLines(std::FILE* in, std::size_t chunkSize, LineHandler& handler);

}  // namespace brimsel::cli
