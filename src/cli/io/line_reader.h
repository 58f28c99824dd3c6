// ReadLines: the lines of an input, each whole, as they arrive, none longer than a limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "text/line_tabs.h"

namespace brimsel::cli {

// The longest line read without --max-line, in bytes before its newline.
inline constexpr std::size_t kDefaultLineMax = std::size_t{64} << 20;

class LineHandler {
public:
    virtual ~LineHandler() = default;
    // One line without its newline or the carriage return before it; line[size] may be written.
    // Returns false to stop reading.
    virtual bool OnLine(char* line, std::size_t size, std::uint64_t number, const LineTabs& tabs) = 0;
    // The first size bytes of a line that is not yet whole and would grow the buffer, or of a line
    // longer than the limit: true when they refuse the line already (the handler has reported it),
    // which is then passed over unheld.
    virtual bool RefusesBegun(const char* begun, std::size_t size, std::uint64_t number) = 0;
    // The line is longer than limit bytes; reading ends with it. A comment is no call. Returns false
    // when a report failed.
    virtual bool OnTooLong(std::uint64_t number, std::size_t limit, bool isCall) = 0;
    // The input begins as text of this wide encoding ("UTF-16LE", ...) would.
    virtual void OnWideEncoding(const char* encoding) = 0;
    // Every line that has arrived is handled and the input may now wait: returns false to stop.
    virtual bool OnIdle() = 0;
};

enum class ReadEnd { kEnd, kStopped, kTooLong, kReadFailure, kOutOfMemory };

struct ReadResult {
    ReadEnd end = ReadEnd::kEnd;
    int error = 0;           // errno of a read failure
    std::uint64_t line = 0;  // the last line read whole, or the line that memory ran out on or was too long
};

// Where a read begins that takes over an input already partly read: the bytes held of the line it
// begins with (no newline among them), the lines ended before it, and whether the first bytes of the
// input were looked at for a wide encoding.
struct ReadStart {
    const char* held = nullptr;
    std::size_t size = 0;
    std::uint64_t linesBefore = 0;
    bool encodingSeen = false;
};

struct ReadLimits {
    std::size_t chunkSize = 1 << 16;        // bytes read at a time from a file
    std::size_t lineMax = kDefaultLineMax;  // the longest line, in bytes before its newline
};

// Hands every line to the handler but empty lines and lines that begin with '#', numbered from 1;
// a UTF-8 byte order mark at the start is dropped. From a pipe or a terminal each read's whole
// lines are handled before the next read waits; from a file chunkSize bytes are read at a time.
// A line longer than the buffer grows it, up to lineMax; a comment, or a line that its first bytes
// refuse, is passed over without being held. Each byte is looked at once however the input arrives, and
// the same look finds the line's end and its tabs.
// With a start, the held bytes are read first, as if they had just arrived.
ReadResult ReadLines(std::FILE* in, const ReadLimits& limits, LineHandler& handler, const ReadStart& start = {});

// The wide encoding that the first bytes of an input show by a byte order mark or by the zero bytes
// of ASCII text ("UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE"), or null.
const char* WideEncodingOf(const char* start, std::size_t size) noexcept;

}  // namespace brimsel::cli
