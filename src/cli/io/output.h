// Output: text gathered in a block and written to a stream, stopping at the first failed write.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace brimsel::cli {

class Output {
public:
    static constexpr std::size_t kBlock = 1 << 16;

    explicit Output(std::FILE* stream);

    // Append here; FlushIfFull or Flush writes it.
    std::string& Pending() noexcept { return pending_; }

    // Writes the pending text once it fills a block; false once a write has failed.
    bool FlushIfFull() { return pending_.size() < kBlock || Flush(); }

    // Writes the pending text and flushes the stream; false once a write has failed.
    bool Flush();

    // Writes the pending text, then these bytes, and flushes; false once a write has failed.
    bool Write(const char* bytes, std::size_t size);

    bool Failed() const noexcept { return error_ != 0; }
    int Error() const noexcept { return error_; }  // errno of the failed write

private:
    std::FILE* stream_;
    std::string pending_;
    int error_ = 0;
};

// Flushes the stream and tells whether every write to it succeeded; error is errno of the failure.
bool StreamWritten(std::FILE* stream, int& error) noexcept;

// "brimsel: cannot write WHAT: REASON" on err.
void ReportWriteFailure(std::FILE* err, const char* what, int error) noexcept;

}  // namespace brimsel::cli
