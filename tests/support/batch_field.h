// EncodeField and BatchLine: a call's texts written as a line of the batch format, for the tests that read one.
#pragma once

#include <cstdio>
#include <string>

#include "support/case_file.h"

namespace brimsel::testing_support {

// Writes a text as a batch field: \N for null, escapes for the bytes that a field cannot hold raw.
inline std::string EncodeField(const char* text) {
    if (text == nullptr) return "\\N";
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

// A case of the case file as one batch line, ended by `end`.
inline std::string BatchLine(const brimsel_case& c, const char* end = "\n") {
    return EncodeField(c.candidate) + "\t" + EncodeField(c.installed) + "\t" + EncodeField(c.kind) + end;
}

// A short call line (22 bytes), and lines around it of every sort a reader must pass over or refuse: a byte
// order mark, a comment, empty lines, a carriage return, too few and too many fields, escapes good and bad, a
// zero byte, and no newline at the end.
inline const std::string kShortCall = "Foo-1.2\tFoo-1.1\tADD-IN";
inline std::string OddBatchLines() {
    using namespace std::string_literals;
    const std::string& call = kShortCall;
    return "\xEF\xBB\xBF# catalogue\n\n\r\n" + call + "\nonly one field\n" + call +
           "\na\tb\tc\td\n\\N\t\\x41\\t\tSYSTEM\nx\\q\tb\tc\n" + "a\0b\tc\td\n"s + call + "\r\n#" + call + "\n" +
           call;
}

}  // namespace brimsel::testing_support
