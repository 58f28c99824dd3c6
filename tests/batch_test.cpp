// Batch lines: cutting and decoding one line, and whole runs over streams.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "case_file_fixture.h"
#include "cli/batch/batch.h"
#include "cli/io/batch_line.h"
#include "cli/io/exit_status.h"
#include "brimsel.h"
#include "support/case_file.h"
#include "support/scratch_file.h"

namespace brimsel::cli {
namespace {

using Text = std::optional<std::string>;

Text TextOf(const char* text) { return text == nullptr ? Text() : Text(text); }

struct LineCase {
    std::string line;
    Text candidate, installed, kind;
    int faultField;      // -1 when the line reads
    std::string why;     // a part of the reason, when it does not
    std::size_t fields;  // fields counted
};

TEST(ReadBatchLineTest, CutsAtTabsAndDecodesEachField) {
    const std::vector<LineCase> cases = {
        {"CORE 1.2\tCORE 1.0\tSYSTEM", "CORE 1.2", "CORE 1.0", "SYSTEM", -1, "", 3},
        {"\t\t", "", "", "", -1, "", 3},
        {"\\N\t\\N\t\\N", Text(), Text(), Text(), -1, "", 3},
        {"a\\tb\tc\\\\N\tOPTION", "a\tb", "c\\N", "OPTION", -1, "", 3},
        {"Foo-1.2\t\\N\tADD-IN\\x5fUPDATESCHECK", "Foo-1.2", Text(), "ADD-IN_UPDATESCHECK", -1, "", 3},
        {"", {}, {}, {}, 0, "three", 1},
        {"a\tb", {}, {}, {}, 0, "three", 2},
        {"a\tb\tc\t", {}, {}, {}, 0, "three", 4},
        {"a\tb\tc\td\te", {}, {}, {}, 0, "three", 5},
        {"a\\q\tb\tc", {}, {}, {}, 1, "unknown escape", 3},
        {"a\tb\\x0\tc", {}, {}, {}, 2, "hex digits", 3},
        {"a\tb\tc\\", {}, {}, {}, 3, "backslash", 3},
        {"a\t\\N\\N\tc", {}, {}, {}, 2, "alone", 3},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE("line [" + c.line + "]");
        std::string bytes = c.line + '\n';
        BatchCall call;
        const LineFault fault = ReadBatchLine(bytes.data(), c.line.size(), call);
        EXPECT_EQ(fault.fieldCount, c.fields);
        if (c.faultField >= 0) {
            ASSERT_NE(fault.why, nullptr);
            EXPECT_EQ(fault.field, c.faultField);
            EXPECT_NE(std::string(fault.why).find(c.why), std::string::npos) << fault.why;
            continue;
        }
        ASSERT_EQ(fault.why, nullptr) << fault.why;
        EXPECT_EQ(TextOf(call.candidate), c.candidate);
        EXPECT_EQ(TextOf(call.installed), c.installed);
        EXPECT_EQ(TextOf(call.kind), c.kind);
    }
}

// Writes a text as a batch field: \N for null, escapes for the bytes that a field cannot hold raw.
std::string EncodeField(const char* text) {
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

using RunOutput = testing_support::ScratchRun;

RunOutput RunOn(const std::string& input, BatchOptions options) {
    return testing_support::RunOnScratchFiles(
        input, [&](std::FILE* in, std::FILE* out, std::FILE* err) { return RunBatch(in, out, err, options); });
}

std::string PlainAnswer(int result) {
    return std::to_string(result) + "\t" + brimsel_case_result_name(result) + "\n";
}

using BatchCases = testing_support::CaseFile;

TEST_F(BatchCases, AnswersTheWholeCaseFileInOrderAtEveryChunkSize) {
    ASSERT_GT(set_.count, 0u);
    std::string input;
    std::string expected;
    for (std::size_t i = 0; i < set_.count; ++i) {
        const brimsel_case& c = set_.cases[i];
        input += EncodeField(c.candidate) + "\t" + EncodeField(c.installed) + "\t" + EncodeField(c.kind) + "\n";
        expected += PlainAnswer(c.expected);
    }
    for (const std::size_t chunk : {1, 2, 3, 7, 64, 1 << 16}) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        BatchOptions options;
        options.chunkSize = chunk;
        const RunOutput run = RunOn(input, options);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, expected);
    }
}

TEST_F(BatchCases, JsonLinesCarryTheLineNumberAndTheResultOfEveryCase) {
    std::string input;
    for (std::size_t i = 0; i < set_.count; ++i) {
        const brimsel_case& c = set_.cases[i];
        input += EncodeField(c.candidate) + "\t" + EncodeField(c.installed) + "\t" + EncodeField(c.kind) + "\r\n";
    }
    BatchOptions options;
    options.json = true;
    const RunOutput run = RunOn(input, options);
    EXPECT_EQ(run.status, 0);
    std::istringstream lines(run.out);
    std::string line;
    std::size_t i = 0;
    for (; std::getline(lines, line); ++i) {
        ASSERT_LT(i, set_.count);
        const brimsel_case& c = set_.cases[i];
        SCOPED_TRACE(Describe(c));
        const std::string head = "{\"line\":" + std::to_string(i + 1) + ",\"candidate\":";
        const std::string tail = ",\"result\":" + std::to_string(c.expected) + ",\"name\":\"" +
                                 brimsel_case_result_name(c.expected) + "\"}";
        EXPECT_EQ(line.substr(0, head.size()), head);
        ASSERT_GE(line.size(), tail.size());
        EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
        EXPECT_EQ(line.find(",\"kind\":null,") != std::string::npos, c.kind == nullptr);
    }
    EXPECT_EQ(i, set_.count);
}

TEST(RunBatchTest, ReportsMalformedLinesByNumberAndAnswersTheOthers) {
    const std::string input =
        "CORE 1.2\tCORE 1.0\tSYSTEM\n"
        "only one field\n"
        "Foo-1.2\tFoo-1.1\tADD-IN\n"
        " \n"
        "OPTA-1.20\tOPTA-1.10\tOPT\\ION\n"
        "Foo-1.2\t\\N\tADD-IN_UPDATESCHECK";
    const RunOutput run = RunOn(input, BatchOptions{false, "list.tsv"});
    EXPECT_EQ(run.status, kMalformedInput);
    EXPECT_EQ(run.out, PlainAnswer(RESULT_APPLY) + PlainAnswer(RESULT_APPLY) + PlainAnswer(RESULT_SKIP));
    EXPECT_EQ(run.err,
              "brimsel: list.tsv:2: 1 field, but a line holds three: CANDIDATE TAB INSTALLED TAB KIND\n"
              "brimsel: list.tsv:4: 1 field, but a line holds three: CANDIDATE TAB INSTALLED TAB KIND\n"
              "brimsel: list.tsv:5: the kind has an unknown escape (only \\t \\n \\\\ \\xHH and \\N): \\I\n");
}

TEST(RunBatchTest, SkipsAByteOrderMarkEmptyLinesAndCommentsButCountsTheirLines) {
    const std::string input =
        "\xEF\xBB\xBF# catalogue\n"
        "\n"
        "\r\n"
        "CORE 1.2\tCORE 1.0\tSYSTEM\n"
        "#CORE 1.2\tCORE 1.3\tSYSTEM\n"
        "x\n";
    for (const std::size_t chunk : {1, 2, 64}) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        BatchOptions options{true, "list.tsv", chunk};
        const RunOutput run = RunOn(input, options);
        EXPECT_EQ(run.status, kMalformedInput);
        EXPECT_EQ(run.out, "{\"line\":4,\"candidate\":\"CORE 1.2\",\"installed\":\"CORE 1.0\",\"kind\":\"SYSTEM\","
                           "\"result\":1,\"name\":\"RESULT_APPLY\"}\n");
        EXPECT_EQ(run.err, "brimsel: list.tsv:6: 1 field, but a line holds three: CANDIDATE TAB INSTALLED TAB KIND\n");
    }
    // A mark anywhere but at the start is a byte of the text.
    const RunOutput later = RunOn("Foo-1.2\tFoo-1.1\tADD-IN\n\xEF\xBB\xBF" "Foo-1.2\tFoo-1.1\tADD-IN\n", BatchOptions{});
    EXPECT_EQ(later.out, PlainAnswer(RESULT_APPLY) + PlainAnswer(RESULT_INVALID));
}

TEST(RunBatchTest, LongJsonTextsAreWrittenWhole) {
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
              "{\"line\":2,\"candidate\":null,\"installed\":\"A\\t\",\"kind\":\"SYSTEM\",\"result\":8388608,"
              "\"name\":\"RESULT_INVALID\"}\n");
}

TEST(RunBatchTest, LinesLongerThanAChunkAreReadWhole) {
    const std::string longInstalled(100000, 'A');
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

TEST(RunBatchTest, EmptyInputGivesNoAnswer) {
    const RunOutput run = RunOn("", BatchOptions{});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace brimsel::cli
