// The escapes of a batch field: DecodeEscapes reads them, QuotedText writes them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brimsel::report {

// Why no text holds a zero byte; batch and lint say it of every zero byte they meet, raw or as \x00.
inline constexpr char kZeroByteEnds[] = "a text ends at its first zero byte, so no call can pass the bytes behind it";
// The fault of a field that holds one.
inline constexpr char kZeroByteHeld[] = "holds a zero byte: a text ends at its first zero byte, so no call can pass the bytes behind it";

struct DecodedField {
    const char* why = nullptr;  // null when the field decoded
    bool isNull = false;        // the field was \N alone
    std::size_t size = 0;       // bytes of the decoded text
    std::string_view escape;    // the faulty escape as written, when there is one
};

// Decodes \t \n \\ \xHH (not \x00) and \N alone for a null text, in a field that holds no zero byte
// (the batch line's screen refuses one before the fields are cut); field[size] must be writable,
// since the decoded text is zero-terminated in place.
DecodedField DecodeEscapes(char* field, std::size_t size) noexcept;

// Where the byte at decodedOffset of a well-formed field's decoded text is written in the field.
std::size_t WrittenOffset(std::string_view written, std::size_t decodedOffset) noexcept;

// A text of more bytes than this shows only its first kQuotedTextHead bytes, and its length.
inline constexpr std::size_t kQuotedTextMax = 64;
inline constexpr std::size_t kQuotedTextHead = 48;

// A text in double quotes, each byte outside printable ASCII, the quote and the backslash as \xHH,
// so that the bytes between the quotes decode back to the text; a longer text than kQuotedTextMax
// as "its first bytes"... (N bytes).
std::string QuotedText(std::string_view text);
// The same, appended to out.
void AppendQuotedText(std::string& out, std::string_view text);

}  // namespace brimsel::report
