// ReadLinesWith: ReadLines for a handler of a known type, whose calls need no look-up and may be inlined.
#pragma once

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "cli/io/input.h"
#include "cli/io/line_reader.h"
#include "text/line_scan.h"

namespace brimsel::cli {
namespace line_scan {

inline constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// The scan loads 64 bytes at a time, the last load reaching up to 63 bytes past what the buffer holds.
inline constexpr std::size_t kScanBytes = kLineScanBytes;

class Buffer {
public:
    ~Buffer() { std::free(data_); }
    char* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    // Keeps the bytes; false when memory runs out.
    bool Resize(std::size_t size) noexcept {
        void* grown = std::realloc(data_, size + kScanBytes);
        if (grown == nullptr) return false;
        data_ = static_cast<char*>(grown);
        size_ = size;
        return true;
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

// The line as the handler sees it: without the byte order mark at the start of the input.
struct Shown {
    char* data;
    std::size_t size;
};

inline Shown WithoutMark(char* line, std::size_t size, std::uint64_t number) noexcept {
    if (number == 1 && size >= 3 && std::memcmp(line, kByteOrderMark, 3) == 0) return {line + 3, size - 3};
    return {line, size};
}

inline ReadResult Ended(ReadEnd end, std::uint64_t line, int error = 0) { return ReadResult{end, error, line}; }

}  // namespace line_scan

// ReadLines, as line_reader.h tells it: one buffer, grown by realloc up to the longest line, and a scan
// that never looks at a byte twice.
template <class Handler>
ReadResult ReadLinesWith(std::FILE* in, const ReadLimits& limits, Handler& handler, const ReadStart& start) {
    using namespace line_scan;
    const bool streamed = IsStreamed(in);
    const std::size_t chunk = std::max<std::size_t>(limits.chunkSize, 1);
    const std::size_t lineMax = limits.lineMax;
    // The buffer never holds more than the longest line and its newline, and one spare byte behind,
    // so that the last line may be terminated in place.
    const std::size_t heldMax = std::max(chunk, lineMax + 1);
    Buffer buffer;
    if (!buffer.Resize(std::max(chunk, start.size) + 1)) return Ended(ReadEnd::kOutOfMemory, start.linesBefore + 1);
    if (start.size > 0) std::memcpy(buffer.data(), start.held, start.size);
    std::uint64_t number = start.linesBefore;  // lines ended so far; the line at begin is number + 1
    std::size_t begin = 0;                     // [begin, end) is not yet handed on
    std::size_t end = start.size;
    std::size_t scanned = start.size;          // [begin, scanned) holds no newline
    bool passing = false;         // the line at begin is passed over: its bytes are dropped as they come
    std::uint64_t passed = 0;     // the bytes of that line dropped so far
    bool passingComment = false;  // and it is a comment
    bool encodingSeen = start.encodingSeen;
    SeenTabs seen;
    seen.whole = start.size == 0;

    // False when the handler stops.
    const auto hand = [&](char* line, std::size_t size, LineTabs tabs) {
        Shown shown = WithoutMark(line, size, number + 1);
        if (shown.size > 0 && shown.data[shown.size - 1] == '\r') --shown.size;
        if (shown.data != line && tabs.plain) {
            tabs.first -= static_cast<std::size_t>(shown.data - line);
            tabs.second -= static_cast<std::size_t>(shown.data - line);
        }
        const bool go =
            shown.size == 0 || shown.data[0] == '#' || handler.OnLine(shown.data, shown.size, number + 1, tabs);
        ++number;
        return go;
    };
    // The line at begin is too long: its first lineMax bytes may refuse it still, as a shorter line's would.
    const auto tooLong = [&] {
        if (!passing) {
            const Shown held = WithoutMark(buffer.data() + begin, std::min(end - begin, lineMax), number + 1);
            passingComment = held.size > 0 && held.data[0] == '#';
            if (!passingComment) handler.RefusesBegun(held.data, held.size, number + 1);
        }
        return handler.OnTooLong(number + 1, lineMax, !passingComment) ? Ended(ReadEnd::kTooLong, number + 1)
                                                                       : Ended(ReadEnd::kStopped, number);
    };
    // Everything from the first read on: a handler may run out of memory on any line.
    const auto readAll = [&]() -> ReadResult {
        if (end > lineMax) return tooLong();
        for (;;) {
            if (begin > 0) {
                std::memmove(buffer.data(), buffer.data() + begin, end - begin);
                end -= begin;
                scanned -= begin;
                seen.Moved(begin);
                begin = 0;
            }
            if (end == buffer.size() - 1) {
                // One line fills the buffer: passed over if it is a comment or already refused, else the buffer grows.
                const Shown begun = WithoutMark(buffer.data(), end, number + 1);
                passingComment = begun.size > 0 && begun.data[0] == '#';
                if (passingComment || handler.RefusesBegun(begun.data, begun.size, number + 1)) {
                    passing = true;
                } else {
                    const std::size_t held = std::min(heldMax, (buffer.size() - 1) * 2);
                    if (!buffer.Resize(held + 1)) return Ended(ReadEnd::kOutOfMemory, number + 1);
                }
                if (passing) {
                    passed = end;
                    end = scanned = 0;
                }
            }
            const long got = ReadSome(in, buffer.data() + end, buffer.size() - 1 - end);
            if (got < 0) return Ended(ReadEnd::kReadFailure, number, errno);
            if (got == 0) break;
            end += static_cast<std::size_t>(got);
            if (!encodingSeen && (end >= 4 || number > 0)) {
                encodingSeen = true;
                const char* wide = number == 0 && !passing ? WideEncodingOf(buffer.data(), end) : nullptr;
                if (wide != nullptr) handler.OnWideEncoding(wide);
            }
            char* const data = buffer.data();
            while (scanned < end) {
                // 64 bytes at once, the bits past the end dropped, and each line that ends among them handed on.
                const std::size_t from = scanned;
                const std::size_t count = std::min(end - from, kScanBytes);
                scanned = from + count;
                bool tooLongSeen = false;
                const bool going = ScanLook(data, from, count, seen, [&](std::size_t lineEnd) {
                    const std::size_t size = lineEnd - begin;
                    if (passing) {
                        if (passed + size > lineMax) {
                            tooLongSeen = true;
                            return false;
                        }
                        passing = false;
                        ++number;
                    } else {
                        if (size > lineMax) {
                            tooLongSeen = true;
                            return false;
                        }
                        if (!hand(data + begin, size, seen.Of(begin))) return false;
                    }
                    begin += size + 1;
                    return true;
                });
                if (!going) return tooLongSeen ? tooLong() : Ended(ReadEnd::kStopped, number);
            }
            if (passing) {
                passed += end - begin;
                begin = end = scanned = 0;
                if (passed > lineMax) return tooLong();
            } else if (end - begin > lineMax) {
                return tooLong();
            }
            if (streamed && !handler.OnIdle()) return Ended(ReadEnd::kStopped, number);
        }
        if (!encodingSeen && end > 0 && number == 0 && !passing) {
            const char* wide = WideEncodingOf(buffer.data(), end);
            if (wide != nullptr) handler.OnWideEncoding(wide);
        }
        if (passing) {
            ++number;
        } else if (begin < end && !hand(buffer.data() + begin, end - begin, seen.Of(begin))) {
            return Ended(ReadEnd::kStopped, number);
        }
        return Ended(ReadEnd::kEnd, number);
    };
#if __cpp_exceptions
    try {
        return readAll();
    } catch (const std::bad_alloc&) {
        return Ended(ReadEnd::kOutOfMemory, number + 1);
    }
#else
    return readAll();  // built without exceptions, running out of memory ends the program
#endif
}

}  // namespace brimsel::cli
