// ReadLines: the loop of line_reader_loop.h over any handler, and the first bytes of a wide encoding.
#include "cli/io/line_reader.h"

#include "cli/io/line_reader_loop.h"

namespace brimsel::cli {

const char* WideEncodingOf(const char* start, std::size_t size) noexcept {
    // Where char is signed, 0xFF would read as -1 and match no mark, hence the cast.
    const auto byte = [start](std::size_t i) { return static_cast<unsigned char>(start[i]); };
    // The UTF-32LE mark begins with the two bytes of the UTF-16LE mark, so the longer one must be
    // tested first.
    if (size >= 4 && byte(0) == 0xFF && byte(1) == 0xFE && byte(2) == 0 && byte(3) == 0) return "UTF-32LE";
    if (size >= 4 && byte(0) == 0 && byte(1) == 0 && byte(2) == 0xFE && byte(3) == 0xFF) return "UTF-32BE";
    if (size >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) return "UTF-16LE";
    if (size >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) return "UTF-16BE";
    if (size < 4) return nullptr;
    const bool zero[4] = {byte(0) == 0, byte(1) == 0, byte(2) == 0, byte(3) == 0};
    // Without a mark the zero bytes decide: "A" is 41 00 00 00 in UTF-32LE, and "AB" is 41 00 42
    // 00 in UTF-16LE.
    if (!zero[0] && zero[1] && zero[2] && zero[3]) return "UTF-32LE";
    if (zero[0] && zero[1] && zero[2] && !zero[3]) return "UTF-32BE";
    if (!zero[0] && zero[1] && !zero[2] && zero[3]) return "UTF-16LE";
    if (zero[0] && !zero[1] && zero[2] && !zero[3]) return "UTF-16BE";
    return nullptr;
}

ReadResult ReadLines(std::FILE* in, const ReadLimits& limits, LineHandler& handler, const ReadStart& start) {
    return ReadLinesWith(in, limits, handler, start);
}

}  // namespace brimsel::cli
