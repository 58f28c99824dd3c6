// The input reports, with each input's name as a terminal shows it safely.
#include "cli/io/input_report.h"

#include <cerrno>
#include <cstring>

#include "cli/io/exit_status.h"
#include "report/words/shown_text.h"

namespace brimsel::cli {

// The tool words the report of a call.
using namespace brimsel::report;
namespace {

// The message goes out through fputs, not as a format, so a percent sign in a name or reason is
// printed as it stands.
void Report(std::FILE* err, const std::string& message) { std::fputs(message.c_str(), err); }

}  // namespace

std::string LineTooLongWords(std::size_t limit) {
    return "the line is longer than " + std::to_string(limit) +
           " bytes, the limit (--max-line raises it); no line after it is read";
}

// The encoding's name is also the argument for iconv -f, so it must be one that iconv knows.
std::string WideEncodingWords(const char* encoding) {
    return std::string("the input begins as ") + encoding +
           " text does, but lines are read as bytes (UTF-8 or ASCII): convert it first, for example with iconv -f " +
           encoding + " -t UTF-8";
}

// Only the input's name passes through ShownName; why is added unchanged, so the caller must hand
// in words already fit to print.
std::string LineReport(std::string_view inputName, std::uint64_t line, std::string_view why) {
    return "brimsel: " + ShownName(inputName) + ":" + std::to_string(line) + ": " + std::string(why) + "\n";
}

std::string WideEncodingReport(std::string_view inputName, const char* encoding) {
    return "brimsel: " + ShownName(inputName) + ": " + WideEncodingWords(encoding) + "\n";
}

void ReportLine(std::FILE* err, std::string_view inputName, std::uint64_t line, std::string_view why) {
    Report(err, LineReport(inputName, line, why));
}

void ReportWideEncoding(std::FILE* err, std::string_view inputName, const char* encoding) {
    Report(err, WideEncodingReport(inputName, encoding));
}

int ReportReadEnd(std::FILE* err, std::string_view inputName, const ReadResult& read) {
    if (read.end == ReadEnd::kReadFailure) {
        // The reason comes from the saved read.error, since errno may have changed since the read.
        Report(err, "brimsel: " + ShownName(inputName) + ": read failure after line " + std::to_string(read.line) +
                        ": " + std::strerror(read.error) + "\n");
        return kReadOrWriteFailure;
    }
    // Running out of memory leaves read.error at 0, so the reason is taken from ENOMEM itself.
    Report(err, "brimsel: " + ShownName(inputName) + ":" + std::to_string(read.line) +
                    ": out of memory for the line: " + std::strerror(ENOMEM) + "\n");
    return kInternalFailure;
}

// The error is the one OpenInput gave, which is not 0 when it returned null.
void ReportCannotOpen(std::FILE* err, std::string_view path, int error) {
    Report(err, "brimsel: cannot open " + ShownName(path) + ": " + std::strerror(error) + "\n");
}

}  // namespace brimsel::cli
