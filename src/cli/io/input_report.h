// The reports on an input that batch and lint share: a line refused, too long, a wide encoding, a read that failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/io/line_reader.h"

namespace brimsel::cli {

// "the line is longer than LIMIT bytes, the limit (--max-line raises it); no line after it is read"
std::string LineTooLongWords(std::size_t limit);

// "the input begins as ENCODING text does: ...", with the way to convert it.
std::string WideEncodingWords(const char* encoding);

// "brimsel: INPUT:LINE: why" and a newline.
std::string LineReport(std::string_view inputName, std::uint64_t line, std::string_view why);

// "brimsel: INPUT: " and the words of the wide encoding, and a newline.
std::string WideEncodingReport(std::string_view inputName, const char* encoding);

// LineReport on err.
void ReportLine(std::FILE* err, std::string_view inputName, std::uint64_t line, std::string_view why);

// WideEncodingReport on err.
void ReportWideEncoding(std::FILE* err, std::string_view inputName, const char* encoding);

// Reports a read failure or a line that memory ran out on, and returns the exit status for it.
int ReportReadEnd(std::FILE* err, std::string_view inputName, const ReadResult& read);

// "brimsel: cannot open PATH: REASON" on err.
void ReportCannotOpen(std::FILE* err, std::string_view path, int error);

}  // namespace brimsel::cli
