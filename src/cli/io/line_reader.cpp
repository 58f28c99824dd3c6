// ReadLines: one buffer, grown by realloc, so that the unused part of a grown buffer is never touched.
#include "cli/io/line_reader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "cli/io/input.h"

namespace brimsel::cli {
namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

class Buffer {
public:
    ~Buffer() { std::free(data_); }
    char* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    // Keeps the bytes; false when memory runs out.
    bool Resize(std::size_t size) noexcept {
        void* grown = std::realloc(data_, size);
        if (grown == nullptr) return false;
        data_ = static_cast<char*>(grown);
        size_ = size;
        return true;
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

struct Reader {
    LineHandler& handler;
    std::uint64_t number = 0;

    // False when the handler stops.
    bool Hand(char* line, std::size_t size) {
        ++number;
        if (number == 1 && size >= 3 && std::memcmp(line, kByteOrderMark, 3) == 0) {
            line += 3;
            size -= 3;
        }
        if (size > 0 && line[size - 1] == '\r') --size;
        if (size == 0 || line[0] == '#') return true;
        return handler.OnLine(line, size, number);
    }
};

ReadResult Ended(ReadEnd end, std::uint64_t line, int error = 0) { return ReadResult{end, error, line}; }

}  // namespace

ReadResult ReadLines(std::FILE* in, std::size_t chunkSize, LineHandler& handler) {
    Reader reader{handler};
    const bool streamed = IsStreamed(in);
    Buffer buffer;
    // One spare byte behind the data, so that the last line may be terminated in place.
    if (!buffer.Resize((chunkSize > 0 ? chunkSize : 1) + 1)) return Ended(ReadEnd::kOutOfMemory, 1);
    std::size_t begin = 0;
    std::size_t end = 0;
    try {
        for (;;) {
            if (begin > 0) {
                std::memmove(buffer.data(), buffer.data() + begin, end - begin);
                end -= begin;
                begin = 0;
            }
            if (end == buffer.size() - 1 && !buffer.Resize((buffer.size() - 1) * 2 + 1))
                return Ended(ReadEnd::kOutOfMemory, reader.number + 1);
            const long got = ReadSome(in, buffer.data() + end, buffer.size() - 1 - end);
            if (got < 0) return Ended(ReadEnd::kReadFailure, reader.number, errno);
            if (got == 0) break;
            end += static_cast<std::size_t>(got);
            char* const data = buffer.data();
            while (begin < end) {
                char* newline = static_cast<char*>(std::memchr(data + begin, '\n', end - begin));
                if (newline == nullptr) break;
                const std::size_t size = static_cast<std::size_t>(newline - (data + begin));
                if (!reader.Hand(data + begin, size)) return Ended(ReadEnd::kStopped, reader.number);
                begin += size + 1;
            }
            if (streamed && !handler.OnIdle()) return Ended(ReadEnd::kStopped, reader.number);
        }
        if (begin < end && !reader.Hand(buffer.data() + begin, end - begin))
            return Ended(ReadEnd::kStopped, reader.number);
    } catch (const std::bad_alloc&) {
        return Ended(ReadEnd::kOutOfMemory, reader.number);
    }
    return Ended(ReadEnd::kEnd, reader.number);
}

}  // namespace brimsel::cli
