// The batch answers, appended to the pending output.
#include "cli/batch/batch_output.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "report/words/json.h"
#include "report/words/result_name.h"

namespace brimsel::cli {

// The tool words the report of a call.
using namespace brimsel::report;
namespace {

// Builds the text of batch answers by appending to a string the caller owns. Plain answers come
// from a ready table where the result has an entry, and refusals are put together directly. Both
// JSON writers run through one template that fixes the order of the fields and leaves the three
// texts to a callable: one appends a text whole and cannot fail, the other appends it in slices
// and lets the output drain between them.
template <class Number>
void AppendNumber(std::string& out, Number number) {
    // A 64-bit number takes at most 20 characters, sign included, so to_chars cannot run out of
    // room and its error code needs no check.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, written.ptr);
}

// The JSON answer with each text appended by appendText(out, text), which may write out as it goes.
template <class AppendText>
bool JsonAnswer(std::string& out, std::uint64_t lineNumber, const BatchCall& call, int result,
                const AppendText& appendText) {
    out += "{\"line\":";
    AppendNumber(out, lineNumber);
    out += ",\"candidate\":";
    // Stopping here leaves an unfinished object in out, so after false the caller must end the run
    // and not append another answer.
    if (!appendText(out, call.candidate)) return false;
    out += ",\"installed\":";
    if (!appendText(out, call.installed)) return false;
    out += ",\"kind\":";
    if (!appendText(out, call.kind)) return false;
    out += ",\"result\":";
    AppendNumber(out, result);
    out += ",\"name\":\"";
    out += ResultName(result);
    out += "\"}\n";
    return true;
}

}  // namespace

void AppendPlainAnswer(std::string& out, int result) {
    if (const PlainAnswerBytes* line = PlainAnswerOf(result); line != nullptr) {
        out.append(line->bytes, line->size);
        return;
    }
    // Reached by a result outside the table: 7, for example, gives "7", a tab and whatever
    // ResultName has for it.
    AppendNumber(out, result);
    out += '\t';
    out += ResultName(result);
    out += '\n';
}

void AppendRefusal(std::string& out, bool json, std::uint64_t lineNumber, const char* name, std::string_view why) {
    if (!json) {
        out += "0\t";
        out += name;
        out += '\n';
        return;
    }
    out += "{\"line\":";
    AppendNumber(out, lineNumber);
    out += ",\"error\":";
    AppendJsonString(out, why);
    out += ",\"result\":null,\"name\":\"";
    out += name;
    out += "\"}\n";
}

void AppendJsonAnswer(std::string& out, std::uint64_t lineNumber, const BatchCall& call, int result) {
    JsonAnswer(out, lineNumber, call, result, [](std::string& to, const char* text) {
        AppendJsonText(to, text);
        return true;
    });
}

bool WriteJsonAnswer(Output& output, std::uint64_t lineNumber, const BatchCall& call, int result) {
    const auto sliced = [&output](std::string& to, const char* text) {
        // A null text becomes the bare word null, while an empty one skips the loop below and
        // becomes a pair of quotes, so a reader can tell them apart.
        if (text == nullptr) {
            to += "null";
            return true;
        }
        to += '"';
        for (std::string_view rest(text, std::strlen(text)); !rest.empty();) {
            const std::string_view slice = rest.substr(0, Output::kBlock);
            AppendJsonChars(to, slice);
            rest.remove_prefix(slice.size());
            // Lets the pending text drain before the next slice; a text of two blocks and one byte
            // passes here three times.
            if (!output.FlushIfFull()) return false;
        }
        to += '"';
        return true;
    };
    // Pending() is taken once and appended to across the flushes, so FlushIfFull must empty that
    // same string in place.
    return JsonAnswer(output.Pending(), lineNumber, call, result, sliced) && output.FlushIfFull();
}

}  // namespace brimsel::cli
