// RunBatch: reads in chunks, answers each whole line where it lies, and writes in large blocks.
#include "cli/batch.h"

#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cli/batch_line.h"
#include "cli/batch_output.h"
#include "cli/exit_status.h"
#include "brimsel.h"

namespace brimsel::cli {
namespace {

// A threshold, not a cap: the size is tested after an answer is appended, so pending can run past
// it.
constexpr std::size_t kOutputBlock = 1 << 16;

struct BatchRun {
    std::FILE* out;
    std::FILE* err;
    const BatchOptions& options;
    std::string pending;
    std::uint64_t lineNumber = 0;
    bool malformed = false;
    bool writeFailed = false;
};

// Pending is cleared even after a short write, so the run goes on; writeFailed stays set and
// decides RunBatch's final status.
void Flush(BatchRun& run) {
    if (!run.pending.empty() && std::fwrite(run.pending.data(), 1, run.pending.size(), run.out) != run.pending.size())
        run.writeFailed = true;
    run.pending.clear();
}

void Report(BatchRun& run, const LineFault& fault) {
    // Answers before the report reach the stream first, so a shared terminal keeps the order.
    Flush(run);
    // fwrite may leave bytes in the stream's own buffer, and this pushes them out before err is
    // written. A failure here also sets the error indicator that RunBatch tests at the end.
    std::fflush(run.out);
    if (fault.field == 0)
        std::fprintf(run.err, "brimsel: %s:%" PRIu64 ": %" PRIu64 " field%s, %s\n", run.options.inputName,
                     run.lineNumber, static_cast<std::uint64_t>(fault.fieldCount),
                     fault.fieldCount == 1 ? "" : "s", fault.why);
    else if (fault.escape.empty())
        std::fprintf(run.err, "brimsel: %s:%" PRIu64 ": %s %s\n", run.options.inputName, run.lineNumber,
                     FieldName(fault.field), fault.why);
    else
        std::fprintf(run.err, "brimsel: %s:%" PRIu64 ": %s %s: %.*s\n", run.options.inputName, run.lineNumber,
                     FieldName(fault.field), fault.why, static_cast<int>(fault.escape.size()), fault.escape.data());
    run.malformed = true;
}

// line[size] is the newline's slot or the spare byte behind the data, so it may be written.
void Answer(BatchRun& run, char* line, std::size_t size) {
    // Counted before the line is read, so the first line is 1, and empty or malformed lines take a
    // number too.
    ++run.lineNumber;
    // A line ended by CR LF loses its CR here: "ab\r" of size 3 is read as size 2.
    if (size > 0 && line[size - 1] == '\r') --size;
    BatchCall call;
    const LineFault fault = ReadBatchLine(line, size, call);
    if (fault.why != nullptr) {
        Report(run, fault);
        return;
    }
    const int result = Versioncheck(call.candidate, call.installed, call.kind);
    if (run.options.json)
        AppendJsonAnswer(run.pending, run.lineNumber, call, result);
    else
        AppendPlainAnswer(run.pending, result);
    if (run.pending.size() >= kOutputBlock) Flush(run);
}

}  // namespace

// Unread bytes lie in buffer[begin, end). A pass moves them to the front, reads more behind them
// and answers the whole lines in place; a part line waits for the next pass.
int RunBatch(std::FILE* in, std::FILE* out, std::FILE* err, const BatchOptions& options) {
    BatchRun run{out, err, options, {}};
    run.pending.reserve(kOutputBlock + 4096);
    // The last byte is kept out of the reads, so that a final line without a newline still has a
    // writable slot behind it. A chunk size of 0 counts as 1.
    std::vector<char> buffer((options.chunkSize > 0 ? options.chunkSize : 1) + 1);
    std::size_t begin = 0;
    std::size_t end = 0;
    bool atEnd = false;
    while (!atEnd) {
        if (begin > 0) {
            std::memmove(buffer.data(), buffer.data() + begin, end - begin);
            end -= begin;
            begin = 0;
        }
        // A part line fills the buffer. Without more room fread would be asked for zero bytes,
        // return 0 and pass for the end of the input. A buffer of 9 holds 8 bytes of data; doubled
        // to 18, it holds 17.
        if (end == buffer.size() - 1) buffer.resize(buffer.size() * 2);
        const std::size_t got = std::fread(buffer.data() + end, 1, buffer.size() - 1 - end, in);
        if (got == 0) {
            if (std::ferror(in)) {
                // Answers to the whole lines before the failure are still written; the part line
                // left in the buffer is not answered.
                Flush(run);
                std::fprintf(err, "brimsel: %s: read failure after line %" PRIu64 "\n", options.inputName,
                             run.lineNumber);
                return kReadOrWriteFailure;
            }
            atEnd = true;
        }
        end += got;
        // Taken after the resize, which may move the storage.
        char* const data = buffer.data();
        while (begin < end) {
            char* newline = static_cast<char*>(std::memchr(data + begin, '\n', end - begin));
            if (newline == nullptr) break;
            const std::size_t size = static_cast<std::size_t>(newline - (data + begin));
            Answer(run, data + begin, size);
            begin += size + 1;
        }
        if (atEnd && begin < end) Answer(run, data + begin, end - begin);
    }
    Flush(run);
    if (std::fflush(out) != 0 || std::ferror(out) || run.writeFailed) {
        std::fprintf(err, "brimsel: cannot write the answers\n");
        return kReadOrWriteFailure;
    }
    // Reached once the writes have succeeded, so a write failure outranks malformed lines in the
    // status.
    return run.malformed ? kMalformedInput : 0;
}

}  // namespace brimsel::cli
