// The two forms of a batch answer: a plain line and a JSON line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "report/catalogue/batch_line.h"
#include "report/words/result_name.h"
#include "cli/io/output.h"

namespace brimsel::cli {

// The tool words the report of a call.
using namespace brimsel::report;

// The answer names of a line that holds no call that could be made.
inline constexpr const char* kMalformedLine = "MALFORMED_LINE";
inline constexpr const char* kLineTooLong = "LINE_TOO_LONG";

// VALUE TAB NAME, for example "1\tRESULT_APPLY\n".
void AppendPlainAnswer(std::string& out, int result);

// The plain answer of one of the four results, in bytes[0, size); the bytes behind it up to
// kPlainAnswerRoom are zero, so that a copy of all of them needs no length.
inline constexpr std::size_t kPlainAnswerRoom = 32;
struct PlainAnswerBytes {
    char bytes[kPlainAnswerRoom] = {};
    std::size_t size = 0;
};

namespace detail {

// VALUE TAB NAME and a newline, made once from the result's value and name.
constexpr PlainAnswerBytes PlainLineOf(int result) {
    PlainAnswerBytes line;
    char digits[12] = {};
    std::size_t count = 0;
    const bool negative = result < 0;
    for (long value = negative ? -static_cast<long>(result) : result; count == 0 || value > 0; value /= 10)
        digits[count++] = static_cast<char>('0' + value % 10);
    if (negative) line.bytes[line.size++] = '-';
    while (count > 0) line.bytes[line.size++] = digits[--count];
    line.bytes[line.size++] = '\t';
    for (const char c : ResultName(result)) line.bytes[line.size++] = c;
    line.bytes[line.size++] = '\n';
    return line;
}

// Indexed by the result plus two, RESULT_INVALID last; the gap at zero is no result.
inline constexpr PlainAnswerBytes kPlainAnswers[] = {PlainLineOf(RESULT_NOT_APPLICABLE), PlainLineOf(RESULT_SKIP), {},
                                                     PlainLineOf(RESULT_APPLY), PlainLineOf(RESULT_INVALID)};
static_assert(RESULT_NOT_APPLICABLE == -2 && RESULT_SKIP == -1 && RESULT_APPLY == 1);

}  // namespace detail

// Null for a result that is none of the four.
inline const PlainAnswerBytes* PlainAnswerOf(int result) noexcept {
    const unsigned index = static_cast<unsigned>(result) + 2u;
    if (index < 4u && index != 2u) return &detail::kPlainAnswers[index];
    return result == RESULT_INVALID ? &detail::kPlainAnswers[4] : nullptr;
}

// {"line":N,"candidate":...,"installed":...,"kind":...,"result":VALUE,"name":NAME} and a newline.
void AppendJsonAnswer(std::string& out, std::uint64_t lineNumber, const BatchCall& call, int result);

// The answer of a line without a call: "0 TAB NAME" and a newline, where 0 is no result code; or
// {"line":N,"error":WHY,"result":null,"name":NAME} and a newline.
void AppendRefusal(std::string& out, bool json, std::uint64_t lineNumber, const char* name, std::string_view why);

// As AppendJsonAnswer, written a block at a time, so that a long text is never held twice; false
// once a write has failed.
bool WriteJsonAnswer(Output& output, std::uint64_t lineNumber, const BatchCall& call, int result);

}  // namespace brimsel::cli
