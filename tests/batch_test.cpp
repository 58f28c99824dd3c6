// Batch lines: cutting and decoding one line, and whole runs over streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "case_file_fixture.h"
#include "cli/batch/batch.h"
#include "report/catalogue/batch_line.h"
#include "cli/io/exit_status.h"
#include "brimsel.h"
#include "support/batch_field.h"
#include "support/case_file.h"
#include "support/scratch_file.h"

namespace brimsel::cli {

// The tool words the report of a call.
using namespace brimsel::report;
namespace {

using Text = std::optional<std::string>;

// Keeps a null text apart from an empty one: the field \N decodes to null, an empty field to "",
// and the two must not compare equal.
Text TextOf(const char* text) { return text == nullptr ? Text() : Text(text); }

// One line and what reading it must give. faultField counts fields from 1; 0 stands for a fault of
// the line as a whole, such as too few or too many fields. The texts matter only where the line
// reads, since the test skips them after a fault.
struct LineCase {
    // A std::string rather than a pointer, because some lines hold zero bytes.
    std::string line;
    Text candidate, installed, kind;
    int faultField;      // -1 when the line reads
    std::string why;     // a part of the reason, when it does not
    std::size_t fields;  // fields counted, up to the fault
    std::size_t offset;  // of the byte at fault
};

// A line that reads must leave why null and fill the call; any other must name the field, the
// offset and the number of fields counted up to the fault.
TEST(ReadBatchLineTest, CutsAtTabsAndDecodesEachField) {
    using namespace std::string_literals;
    // In "c\\\\N" the field's bytes are c, two backslashes and N: the pair is an escaped
    // backslash, so the text is c\N and not null. Too few fields are placed at the line's end,
    // offset 3 for the three bytes of "a\tb"; too many at the third tab, offset 5 in
    // "a\tb\tc\td\te".
    const std::vector<LineCase> cases = {
        {"CORE 1.2\tCORE 1.0\tSYSTEM", "CORE 1.2", "CORE 1.0", "SYSTEM", -1, "", 3, 0},
        {"\t\t", "", "", "", -1, "", 3, 0},
        {"\\N\t\\N\t\\N", Text(), Text(), Text(), -1, "", 3, 0},
        {"a\\tb\tc\\\\N\tOPTION", "a\tb", "c\\N", "OPTION", -1, "", 3, 0},
        {"Foo-1.2\t\\N\tADD-IN\\x5fUPDATESCHECK", "Foo-1.2", Text(), "ADD-IN_UPDATESCHECK", -1, "", 3, 0},
        {"", {}, {}, {}, 0, ", but a line holds three", 1, 0},
        {"a\tb", {}, {}, {}, 0, ", but a line holds three", 2, 3},
        {"a\tb\tc\t", {}, {}, {}, 0, " or more, but a line holds three", 4, 5},
        {"a\tb\tc\td\te", {}, {}, {}, 0, " or more", 4, 5},
        {"a\\q\tb\tc", {}, {}, {}, 1, "unknown escape", 3, 1},
        {"a\tb\\x0\tc", {}, {}, {}, 2, "hex digits", 3, 3},
        {"a\tb\tc\\", {}, {}, {}, 3, "backslash", 3, 4},
        {"a\t\\N\\N\tc", {}, {}, {}, 2, "alone", 3, 2},
        // The bytes that refuse a line wherever they stand come first: a zero byte, a fourth field.
        {"a\0b\tc\td"s, {}, {}, {}, 1, "holds a zero byte", 1, 1},
        {"a\tb\tc\0"s, {}, {}, {}, 3, "holds a zero byte", 3, 5},
        {"a\0b"s, {}, {}, {}, 1, "holds a zero byte", 1, 1},
        {"a\\q\tb\0\tc"s, {}, {}, {}, 2, "holds a zero byte", 2, 5},
        {"a\tb\tc\td\0"s, {}, {}, {}, 0, " or more", 4, 5},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE("line [" + c.line + "]");
        // ReadBatchLine gets a writable copy with a newline behind the line, and a size that
        // leaves the newline out. c.line itself stays as written for the trace.
        std::string bytes = c.line + '\n';
        BatchCall call;
        const LineFault fault = ReadBatchLine(bytes.data(), c.line.size(), call);
        EXPECT_EQ(fault.fieldCount, c.fields);
        if (c.faultField >= 0) {
            // Stops the test here when a fault is missed, since the words below are made from that
            // fault.
            ASSERT_NE(fault.why, nullptr);
            EXPECT_EQ(fault.field, c.faultField);
            EXPECT_EQ(fault.offset, c.offset);
            EXPECT_NE(LineFaultWords(fault).find(c.why), std::string::npos) << LineFaultWords(fault);
            continue;
        }
        ASSERT_EQ(fault.why, nullptr) << fault.why;
        EXPECT_EQ(TextOf(call.candidate), c.candidate);
        EXPECT_EQ(TextOf(call.installed), c.installed);
        EXPECT_EQ(TextOf(call.kind), c.kind);
        // A null text counts as size 0, the same as an empty one, so only the pointer tells the
        // two apart.
        EXPECT_EQ(call.candidateSize, c.candidate.value_or("").size());
        EXPECT_EQ(call.installedSize, c.installed.value_or("").size());
    }
}

// Fields of every length around the scan's steps of 16 and 64 bytes, with a tab, a backslash or a zero
// byte put in at each place of each: the texts cut at the tabs, or the fault that byte makes.
TEST(ReadBatchLineTest, EveryLengthAndPlaceOfTheTabsReadsAlike) {
    // The first field's length sits on, just below and just above the steps, so the first tab
    // falls on both sides of their edges.
    const std::size_t lengths[] = {0, 1, 7, 14, 15, 16, 17, 31, 47, 48, 62, 63, 64, 65, 80, 127, 128, 130};
    for (const std::size_t a : lengths) {
        for (const std::size_t b : {std::size_t{0}, std::size_t{5}, std::size_t{49}, std::size_t{66}}) {
            // The third field has 3 to 19 bytes: for a of 130, 130 % 17 + 3 is 14. It varies with
            // a, so the line's end moves as well.
            const std::string fields[] = {std::string(a, 'a'), std::string(b, 'b'), std::string(a % 17 + 3, 'c')};
            const std::string plain = fields[0] + "\t" + fields[1] + "\t" + fields[2];
            // Each of the first twenty places is tried, then every seventh: 19, 20, 27, 34. That
            // keeps the number of lines down while still reaching far into the long ones. The
            // place equal to plain.size() puts the byte at the end.
            for (std::size_t at = 0; at <= plain.size(); at += at < 20 ? 1 : 7) {
                for (const char put : {'\0', '\t', '\\', 'x'}) {
                    std::string line = plain;
                    // A backslash before "q" is an unknown escape; before a tab, an escape that ends the field short.
                    line.insert(at, put == '\\' ? std::string("\\q") : std::string(1, put));
                    SCOPED_TRACE("fields " + std::to_string(a) + " " + std::to_string(b) + ", byte " +
                                 std::to_string(static_cast<int>(put)) + " at " + std::to_string(at));
                    std::string bytes = line + '\n';
                    BatchCall call;
                    const LineFault fault = ReadBatchLine(bytes.data(), line.size(), call);
                    // An ordinary letter must change nothing but a length. The three texts joined
                    // by tabs have to give the line back byte for byte.
                    if (put == 'x') {
                        ASSERT_EQ(fault.why, nullptr);
                        std::string whole = std::string(call.candidate) + "\t" + call.installed + "\t" + call.kind;
                        EXPECT_EQ(whole, line);
                        EXPECT_EQ(call.candidateSize, std::string(call.candidate).size());
                        EXPECT_EQ(call.installedSize, std::string(call.installed).size());
                        // The 2 stands for the two tabs, which belong to no field.
                        EXPECT_EQ(std::string(call.installed).size() + std::string(call.candidate).size() + 2 +
                                      std::string(call.kind).size(),
                                  line.size());
                        continue;
                    }
                    ASSERT_NE(fault.why, nullptr);
                    // Each comparison adds one once the place lies behind a tab. With fields of 7
                    // and 5 bytes the tabs stand at 7 and 13: a byte put in at 7 goes before the
                    // first tab and is still in field 1, at 8 to 13 it is in field 2, and from 14
                    // on in field 3.
                    const std::size_t field = 1 + (at > fields[0].size()) + (at > fields[0].size() + 1 + fields[1].size());
                    if (put == '\0') {
                        EXPECT_EQ(fault.offset, at);
                    } else if (put == '\t') {
                        // A tab put in makes a fourth field wherever it stands. Only the count is
                        // checked here, as the third tab of the line need not be the one put in.
                        EXPECT_EQ(fault.fieldCount, 4u);
                    } else {
                        EXPECT_EQ(static_cast<std::size_t>(fault.field), field);
                    }
                }
            }
        }
    }
}

// ScreenBatchBytes judges a line from its beginning alone. What it refuses must stay refused, with
// the same words, when the rest arrives; what it lets pass may still be refused later.
TEST(ScreenBatchBytesTest, TheFirstBytesOfALineTellWhatRefusesItWherever) {
    using namespace std::string_literals;
    struct ScreenCase {
        std::string begun;
        int field;           // -1 when nothing refuses the bytes
        std::size_t offset;  // of the byte at fault
    };
    // Whichever comes first decides. In "a\tb\0\t\t" the zero byte at 3 stands before the third
    // tab and is the fault; in "a\tb\tc\td\0" the third tab at 5 stands before the zero byte.
    const std::vector<ScreenCase> cases = {
        {"Foo-1.2\tFoo-1.1\tADD", -1, 0},
        {"a\\q\tb", -1, 0},  // an escape is judged only in the whole line
        {"a\tb\tc\t", 0, 5},
        {"ab\0"s, 1, 2},
        {"a\tb\0\t\t"s, 2, 3},
        {"a\tb\tc\td\0"s, 0, 5},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE("bytes [" + c.begun + "]");
        const LineFault fault = ScreenBatchBytes(c.begun.data(), c.begun.size());
        if (c.field < 0) {
            EXPECT_EQ(fault.why, nullptr);
            // Bytes that pass are not compared with a whole line: "a\\q\tb" passes here, although
            // its escape is a fault once the line is complete.
            continue;
        }
        ASSERT_NE(fault.why, nullptr);
        EXPECT_EQ(fault.field, c.field);
        EXPECT_EQ(fault.offset, c.offset);
        // The whole line that begins so says the same.
        std::string whole = c.begun + "\tmore\n";
        BatchCall call;
        // The size leaves out the newline. Equal words mean that the report does not depend on
        // whether the line was refused early or read to its end.
        EXPECT_EQ(LineFaultWords(ReadBatchLine(whole.data(), whole.size() - 1, call)), LineFaultWords(fault));
    }
}

using RunOutput = testing_support::ScratchRun;

// Answers, reports and status come back from the same run, so a test can hold a refused line's
// answer against its report.
RunOutput RunOn(const std::string& input, BatchOptions options) {
    return testing_support::RunOnScratchFiles(
        input, [&](std::FILE* in, std::FILE* out, std::FILE* err) { return RunBatch(in, out, err, options); });
}

// The plain answer to a call is the number, a tab, the name and a newline: 1 gives
// "1\tRESULT_APPLY\n".
std::string PlainAnswer(int result) {
    return std::to_string(result) + "\t" + brimsel_case_result_name(result) + "\n";
}

using BatchCases = testing_support::CaseFile;

// The same input is read in chunks from 1 byte to 65536. At 1 every place in a line is a chunk's
// edge, between the two bytes of an escape as well.
TEST_F(BatchCases, AnswersTheWholeCaseFileInOrderAtEveryChunkSize) {
    // With no cases the loops below would compare nothing and the test would pass.
    ASSERT_GT(set_.count, 0u);
    std::string input;
    for (std::size_t i = 0; i < set_.count; ++i) {
        const brimsel_case& c = set_.cases[i];
        input += testing_support::BatchLine(c);
    }
    for (const std::size_t chunk : {1, 2, 3, 7, 64, 1 << 16}) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        BatchOptions options;
        options.chunkSize = chunk;
        const RunOutput run = RunOn(input, options);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        std::istringstream answers(run.out);
        std::string answer;
        std::size_t i = 0;
        for (; std::getline(answers, answer) && i < set_.count; ++i) {
            const brimsel_case& c = set_.cases[i];
            // getline drops the newline that PlainAnswer has, so it is put back for the
            // comparison.
            EXPECT_EQ(answer + "\n", PlainAnswer(c.expected)) << Describe(c);
        }
        // Catches a run that gave fewer answers than there are cases, which the loop alone would
        // pass over.
        EXPECT_EQ(i, set_.count);
    }
}

// The lines end in a carriage return and a newline, neither of which may end up in the kind. Each
// answer is checked by its beginning and its end; of the part between, only a null kind is looked
// at.
TEST_F(BatchCases, JsonLinesCarryTheLineNumberAndTheResultOfEveryCase) {
    std::string input;
    for (std::size_t i = 0; i < set_.count; ++i) {
        const brimsel_case& c = set_.cases[i];
        input += testing_support::BatchLine(c, "\r\n");
    }
    BatchOptions options;
    options.json = true;
    const RunOutput run = RunOn(input, options);
    EXPECT_EQ(run.status, 0);
    std::istringstream lines(run.out);
    std::string line;
    std::size_t i = 0;
    for (; std::getline(lines, line); ++i) {
        // An answer too many stops the test before cases[i] is read past the end.
        ASSERT_LT(i, set_.count);
        const brimsel_case& c = set_.cases[i];
        SCOPED_TRACE(Describe(c));
        // Lines count from 1 and cases from 0, hence i + 1.
        const std::string head = "{\"line\":" + std::to_string(i + 1) + ",\"candidate\":";
        const std::string tail = ",\"result\":" + std::to_string(c.expected) + ",\"name\":\"" +
                                 brimsel_case_result_name(c.expected) + "\"}";
        EXPECT_EQ(line.substr(0, head.size()), head);
        // Guards the subtraction below: with a line shorter than tail the unsigned difference
        // would wrap round and substr would throw.
        ASSERT_GE(line.size(), tail.size());
        EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
        // A quote inside a JSON text is escaped, so this piece can only be the member itself,
        // never part of a candidate or an installed text.
        EXPECT_EQ(line.find(",\"kind\":null,") != std::string::npos, c.kind == nullptr);
    }
    EXPECT_EQ(i, set_.count);
}

// A refused line also takes one line of the output, with the number 0 and the kind of refusal as
// its name, so answers stay in step with the call lines.
std::string Refused(const char* name) { return std::string("0\t") + name + "\n"; }

// A refused line does not stop the run: the calls behind it are still answered. The line holding
// one space is not empty, so it is refused as a single field, and the last line is read although
// no newline ends it.
TEST(RunBatchTest, EveryCallLineGetsOneAnswerInOrderMalformedOnesTheirOwn) {
    const std::string input =
        "CORE 1.2\tCORE 1.0\tSYSTEM\n"
        "only one field\n"
        "Foo-1.2\tFoo-1.1\tADD-IN\n"
        " \n"
        "OPTA-1.20\tOPTA-1.10\tOPT\\ION\n"
        "Foo-1.2\t\\N\tADD-IN_UPDATESCHECK";
    // Three reports for the three refused lines, numbered as in the input. The JSON run must give
    // the same ones, although its answers carry the reason too.
    const std::string err =
        "brimsel: list.tsv:2: 1 field, but a line holds three: CANDIDATE TAB INSTALLED TAB KIND\n"
        "brimsel: list.tsv:4: 1 field, but a line holds three: CANDIDATE TAB INSTALLED TAB KIND\n"
        "brimsel: list.tsv:5: the kind has an unknown escape (only \\t \\n \\\\ \\xHH and \\N): \\I\n";
    const RunOutput plain = RunOn(input, BatchOptions{false, "list.tsv"});
    EXPECT_EQ(plain.status, kMalformedInput);
    EXPECT_EQ(plain.out, PlainAnswer(RESULT_APPLY) + Refused("MALFORMED_LINE") + PlainAnswer(RESULT_APPLY) +
                             Refused("MALFORMED_LINE") + Refused("MALFORMED_LINE") + PlainAnswer(RESULT_SKIP));
    EXPECT_EQ(plain.err, err);
    const RunOutput json = RunOn(input, BatchOptions{true, "list.tsv"});
    EXPECT_EQ(json.status, kMalformedInput);
    EXPECT_EQ(json.err, err);
    std::istringstream lines(json.out);
    std::vector<std::string> answers;
    for (std::string line; std::getline(lines, line);) answers.push_back(line);
    // Must hold before answers[1], answers[4] and answers[5] are used below.
    ASSERT_EQ(answers.size(), 6u) << json.out;
    EXPECT_EQ(answers[1],
              "{\"line\":2,\"error\":\"1 field, but a line holds three: CANDIDATE TAB INSTALLED TAB KIND\","
              "\"result\":null,\"name\":\"MALFORMED_LINE\"}");
    // Each backslash of the reason is doubled once for JSON and once more for the C++ literal: \t
    // in the report is \\t in the answer and \\\\t here.
    EXPECT_EQ(answers[4],
              "{\"line\":5,\"error\":\"the kind has an unknown escape (only \\\\t \\\\n \\\\\\\\ \\\\xHH and "
              "\\\\N): \\\\I\",\"result\":null,\"name\":\"MALFORMED_LINE\"}");
    // rfind with position 0 can match only at the start, so this asks whether the answer begins
    // so.
    EXPECT_EQ(answers[5].rfind("{\"line\":6,\"candidate\":\"Foo-1.2\"", 0), 0u) << answers[5];
}

// The limit on a line's length, at every chunk size: what is answered, what is reported, the status.
TEST(RunBatchTest, ALineLongerThanTheLimitEndsTheRunAfterItsAnswer) {
    using namespace std::string_literals;
    const std::string call = "Foo-1.2\tFoo-1.1\tADD-IN";  // 22 bytes
    // The 22 is the length of call, which each run below sets as its limit.
    const std::string tooLong =
        "brimsel: <stdin>:2: the line is longer than 22 bytes, the limit (--max-line raises it); no line after it is "
        "read\n";
    struct LimitCase {
        const char* what;
        std::string input;
        std::string out;
        std::string err;
        int status;
    };
    // The limit itself is allowed: three lines of 22 bytes are answered, while 23 bytes are too
    // long, even when the last is a carriage return. The line with a zero byte gets two reports
    // but only one answer, since it was already refused when it grew too long. The long comment
    // gets a report and the failing status, but no answer, because comments have none.
    const std::vector<LimitCase> cases = {
        {"lines of the limit's length, the last without a newline", call + "\n" + call + "\n" + call,
         PlainAnswer(1) + PlainAnswer(1) + PlainAnswer(1), "", 0},
        {"one byte more", call + "\n" + call + "X\n" + call + "\n", PlainAnswer(1) + Refused("LINE_TOO_LONG"),
         tooLong, kMalformedInput},
        {"one byte more, the last line: a carriage return counts", call + "\n" + call + "\r", PlainAnswer(1) + Refused("LINE_TOO_LONG"),
         tooLong, kMalformedInput},
        {"a line refused by a zero byte, then too long", call + "\n\0"s + std::string(100, 'A') + "\n" + call + "\n",
         PlainAnswer(1) + Refused("MALFORMED_LINE"),
         "brimsel: <stdin>:2: the candidate holds a zero byte: a text ends at its first zero byte, so no call can pass the bytes behind it\n"s + tooLong, kMalformedInput},
        {"a long comment", call + "\n#" + std::string(100, 'A') + "\n" + call + "\n", PlainAnswer(1), tooLong,
         kMalformedInput},
        {"a refused line within the limit", "a\0b\n"s + call + "\n", Refused("MALFORMED_LINE") + PlainAnswer(1),
         "brimsel: <stdin>:1: the candidate holds a zero byte: a text ends at its first zero byte, so no call can pass the bytes behind it\n", kMalformedInput},
    };
    for (const LimitCase& c : cases) {
        // Chunks of 22 and 23 bytes end just before and just behind the first newline; those of 1
        // and 5 make the line pass the limit several chunks after its start.
        for (const std::size_t chunk : {1, 5, 22, 23, 64, 1 << 16}) {
            SCOPED_TRACE(std::string(c.what) + ", chunk " + std::to_string(chunk));
            BatchOptions options;
            options.chunkSize = chunk;
            options.lineMax = call.size();
            const RunOutput run = RunOn(c.input, options);
            EXPECT_EQ(run.status, c.status);
            EXPECT_EQ(run.out, c.out);
            EXPECT_EQ(run.err, c.err);
        }
    }
}

TEST(RunBatchTest, InputThatLooksLikeUtf16OrUtf32GetsAHintOnce) {
    using namespace std::string_literals;
    // Read as bytes, the input is two lines: the newline's own byte ends the first, and the zero
    // byte that completes it is left as the second. Both hold a zero byte and are refused.
    const RunOutput run = RunOn("\xFF\xFE" "F\0o\0\t\0\n\0"s, BatchOptions{false, "wide.tsv"});
    EXPECT_EQ(run.status, kMalformedInput);
    EXPECT_EQ(run.out, Refused("MALFORMED_LINE") + Refused("MALFORMED_LINE"));
    // The hint must come first in standard error, before the report on any line.
    EXPECT_EQ(run.err.rfind("brimsel: wide.tsv: the input begins as UTF-16LE text does, but lines are read as bytes", 0),
              0u)
        << run.err;
    EXPECT_NE(run.err.find("iconv -f UTF-16LE -t UTF-8\nbrimsel: wide.tsv:1: the candidate holds a zero byte: a text ends at its first zero byte, so no call can pass the bytes behind it\n"),
              std::string::npos)
        << run.err;
}

// Skipped lines give no answer but are counted, so the first answer carries the number 4 and the
// malformed "x" the number 6.
TEST(RunBatchTest, SkipsAByteOrderMarkEmptyLinesAndCommentsButCountsTheirLines) {
    const std::string input =
        "\xEF\xBB\xBF# catalogue\n"
        "\n"
        "\r\n"
        "CORE 1.2\tCORE 1.0\tSYSTEM\n"
        "#CORE 1.2\tCORE 1.3\tSYSTEM\n"
        "x\n";
    // Chunks of 1 and 2 bytes split the three bytes of the mark, so it has to be recognised across
    // chunks.
    for (const std::size_t chunk : {1, 2, 64}) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        BatchOptions options{true, "list.tsv", chunk};
        const RunOutput run = RunOn(input, options);
        EXPECT_EQ(run.status, kMalformedInput);
        EXPECT_EQ(run.out, "{\"line\":4,\"candidate\":\"CORE 1.2\",\"installed\":\"CORE 1.0\",\"kind\":\"SYSTEM\","
                           "\"result\":1,\"name\":\"RESULT_APPLY\"}\n"
                           "{\"line\":6,\"error\":\"1 field, but a line holds three: CANDIDATE TAB INSTALLED TAB "
                           "KIND\",\"result\":null,\"name\":\"MALFORMED_LINE\"}\n");
        EXPECT_EQ(run.err, "brimsel: list.tsv:6: 1 field, but a line holds three: CANDIDATE TAB INSTALLED TAB KIND\n");
    }
    // A mark anywhere but at the start is a byte of the text.
    const RunOutput later = RunOn("Foo-1.2\tFoo-1.1\tADD-IN\n\xEF\xBB\xBF" "Foo-1.2\tFoo-1.1\tADD-IN\n", BatchOptions{});
    // The second line still has three fields and is a call, not a malformed line; its candidate
    // now begins with the mark's bytes, and the result is invalid.
    EXPECT_EQ(later.out, PlainAnswer(RESULT_APPLY) + PlainAnswer(RESULT_INVALID));
}

TEST(RunBatchTest, LongJsonTextsAreWrittenWhole) {
    // The installed text has 8 + 196608 + 2 bytes. The whole answer is compared, so a piece lost,
    // repeated or out of place in writing it would show.
    const std::string installed = "Foo-1.1," + std::string(3 * 65536, 'A') + "-1";
    const RunOutput run = RunOn("Foo-1.2\t" + installed + "\tADD-IN\n", BatchOptions{true, "<stdin>"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "{\"line\":1,\"candidate\":\"Foo-1.2\",\"installed\":\"" + installed +
                           "\",\"kind\":\"ADD-IN\",\"result\":1,\"name\":\"RESULT_APPLY\"}\n");
}

TEST(RunBatchTest, JsonLinesNumberTheInputLinesAcrossMalformedOnes) {
    const RunOutput run = RunOn("x\n\\N\t\\x41\\t\tSYSTEM\n", BatchOptions{true, "<stdin>"});
    EXPECT_EQ(run.status, kMalformedInput);
    EXPECT_EQ(run.out,
              "{\"line\":1,\"error\":\"1 field, but a line holds three: CANDIDATE TAB INSTALLED TAB KIND\","
              "\"result\":null,\"name\":\"MALFORMED_LINE\"}\n"
              "{\"line\":2,\"candidate\":null,\"installed\":\"A\\t\",\"kind\":\"SYSTEM\",\"result\":8388608,"
              "\"name\":\"RESULT_INVALID\"}\n");
}

TEST(RunBatchTest, LinesLongerThanAChunkAreReadWhole) {
    const std::string longInstalled(100000, 'A');
    // The first line has 100021 bytes, far more than the largest chunk here. The short line behind
    // it shows that reading goes on at the right byte, and its different result keeps the two
    // answers apart.
    const std::string input = "CORE 1.2\t" + longInstalled + "0 1.0\tSYSTEM\nCORE 1.2\tCORE 1.3\tSYSTEM\n";
    for (const std::size_t chunk : {1, 100, 4096}) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        BatchOptions options;
        options.chunkSize = chunk;
        const RunOutput run = RunOn(input, options);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, PlainAnswer(RESULT_APPLY) + PlainAnswer(RESULT_SKIP));
    }
}

// Answers of many blocks, refusals among them at and off the blocks' edges, and the last block short.
TEST(RunBatchTest, AnswersOfManyBlocksKeepTheirOrderAroundRefusals) {
    const std::string lines[] = {"CORE 1.2\tCORE 1.0\tSYSTEM", "Foo-1.2\tFoo-1.3\tADD-IN", "CORE 1.2.0&BASE 1.1.0\tCORE 1.1.5\tSYSTEM",
                                 "CORE 1.2\tCORE 1.0\tBOGUS"};
    // Goes with lines by index: results[k] is the answer to lines[k], so the two arrays must be
    // changed together.
    const int results[] = {RESULT_APPLY, RESULT_SKIP, RESULT_NOT_APPLICABLE, RESULT_INVALID};
    // Among 20011 lines, 997 gives 20 refusals and 4369 gives 4; 0 means none at all.
    for (const std::size_t every : {std::size_t{997}, std::size_t{4369}, std::size_t{0}}) {
        SCOPED_TRACE("a refusal every " + std::to_string(every) + " lines");
        std::string input, out;
        std::size_t refused = 0;
        for (std::size_t i = 1; i <= 20011; ++i) {
            // The test for 0 has to come first, as i % 0 is undefined.
            if (every != 0 && i % every == 0) {
                input += "one field\n";
                out += Refused("MALFORMED_LINE");
                ++refused;
                continue;
            }
            input += lines[i % 4] + "\n";
            out += PlainAnswer(results[i % 4]);
        }
        const RunOutput run = RunOn(input, BatchOptions{});
        // A quarter of the calls have an invalid result, yet the status is 0 without refusals:
        // only lines that cannot be read change it.
        EXPECT_EQ(run.status, every == 0 ? 0 : kMalformedInput);
        EXPECT_EQ(run.out.size(), out.size());
        // Finds the first difference instead of printing two long texts. It stops at the end of
        // the shorter one, so together with the sizes above it proves equality.
        const auto differ = std::mismatch(out.begin(), out.end(), run.out.begin(), run.out.end());
        EXPECT_EQ(differ.first, out.end()) << "first differs at byte " << (differ.first - out.begin());
        // Each refusal reports exactly one line, so the newlines in standard error count them.
        EXPECT_EQ(static_cast<std::size_t>(std::count(run.err.begin(), run.err.end(), '\n')), refused);
    }
}

TEST(RunBatchTest, EmptyInputGivesNoAnswer) {
    const RunOutput run = RunOn("", BatchOptions{});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace brimsel::cli
