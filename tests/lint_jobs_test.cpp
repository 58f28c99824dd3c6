// lint with more than one job: the findings, the messages and the status of one job, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "case_file_fixture.h"
#include "cli/io/exit_status.h"
#include "cli/lint/lint.h"
#include "entry/kind_table.h"
#include "support/batch_field.h"
#include "support/case_file.h"
#include "support/scratch_file.h"

namespace brimsel::cli {
namespace {

using namespace std::string_literals;
using RunOutput = testing_support::ScratchRun;

// The lambda hands RunLint three scratch streams, so `input` is read as standard input when
// `paths` is empty or where a "-" stands in it. What comes back holds the status and the whole
// text of both output streams.
RunOutput LintOn(const std::string& input, const LintOptions& options, const std::vector<std::string>& paths = {}) {
    return testing_support::RunOnScratchFiles(
        input, [&](std::FILE* in, std::FILE* out, std::FILE* err) { return RunLint(paths, in, out, err, options); });
}

// Blocks of a few lines cut the input at many places, and hold fewer than the longest lines; the largest is the tool's own.
constexpr std::size_t kBlockSizes[] = {61, 200, 263, 4096, std::size_t{1} << 19};

// `options` is taken by value, so the jobs and block sizes set here stay out of the caller's copy.
// One run with one job is the measure, and ten runs follow it: two job counts, each with five
// block sizes.
void ExpectAsOneJob(const std::string& what, const std::string& input, LintOptions options,
                    const std::vector<std::string>& paths = {}) {
    options.jobs = 1;
    // This run keeps the caller's block size, as the loops change it later. It has to come first,
    // since the same `options` object is overwritten from here on.
    const RunOutput alone = LintOn(input, options, paths);
    for (const unsigned jobs : {2u, 4u}) {
        for (const std::size_t block : kBlockSizes) {
            // A mismatch shows two long outputs; without this trace nothing would tell which of
            // the ten runs gave it.
            SCOPED_TRACE(what + ", " + std::to_string(jobs) + " jobs, blocks of " + std::to_string(block));
            options.jobs = jobs;
            options.blockSize = block;
            const RunOutput run = LintOn(input, options, paths);
            // The status is compared too, so a run that prints the same findings but ends with
            // another exit status still fails.
            EXPECT_EQ(run.status, alone.status);
            EXPECT_EQ(run.out, alone.out);
            EXPECT_EQ(run.err, alone.err);
        }
    }
}

// Releases of a few names in an order that rises, falls, repeats and changes its parts' widths, with nothing
// installed on some lines: the history adds findings to lines all through the blocks.
std::string Releases() {
    std::string lines;
    // The seed is fixed, so each call builds the same 600 lines. The tests rely on this: they
    // compare several runs over one text, and a failure can be repeated.
    unsigned seed = 7;
    for (int i = 0; i < 600; ++i) {
        // Unsigned arithmetic wraps, so the overflow is well defined. With a 32-bit unsigned the
        // first step gives 3429651764, hence name 2 and version 12, and the first line is
        // "Add2-1.2" with nothing installed.
        seed = seed * 1103515245u + 12345u;
        const unsigned name = (seed >> 8) % 5;
        const unsigned version = (seed >> 16) % 40;
        // A version that 7 divides gets one more digit: 13 gives "1.3", but 14 gives "1.40". That
        // changes the width of the last part and makes the value jump from 13 to 140, so both the
        // layout and the order of a name's releases vary.
        const std::string v = std::to_string(version / 10) + "." + std::to_string(version % 10) +
                              (version % 7 == 0 ? "0" : "");
        // The three forms differ in what the call reads: the first has an empty installed field,
        // the second an installed option of another name with "on" as the candidate's state word,
        // the third an installed entry of the candidate's own name.
        switch (i % 3) {
            case 0: lines += "Add" + std::to_string(name) + "-" + v + "\t\tADD-IN\n"; break;
            case 1: lines += "OPT" + std::to_string(name) + "-" + v + "=on\tOPT9-1.0=ON\tOPTION_UPDATESCHECK\n"; break;
            default: lines += "PKG" + std::to_string(name) + " " + v + "&BASE 1\tPKG" + std::to_string(name) + " 1.0\tSYSTEM\n";
        }
    }
    return lines;
}

using LintJobsCases = testing_support::CaseFile;

TEST_F(LintJobsCases, TheCaseFileIsLintedAsOneJobLintsIt) {
    std::string input;
    // The second round repeats the candidates of the first with CRLF line ends, so its lines meet
    // a history that the first round has already filled.
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < set_.count; ++i) {
            const brimsel_case& c = set_.cases[i];
            input += testing_support::BatchLine(c, round == 1 ? "\r\n" : "\n");
        }
    for (const bool json : {false, true}) {
        LintOptions options;
        options.json = json;
        ExpectAsOneJob(json ? "json" : "plain", input, options);
    }
}

TEST(LintJobsTest, TheHistoryAddsItsFindingsWhereOneJobAddsThem) {
    const std::string releases = Releases();
    LintOptions options;
    options.jobs = 1;
    const RunOutput alone = LintOn(releases, options);
    // The history has something to say on many lines, or this test shows nothing.
    EXPECT_NE(alone.out.find("[release-order]"), std::string::npos);
    EXPECT_NE(alone.out.find("[part-layout]"), std::string::npos);
    // These words come with a candidate whose line has nothing installed, so finding them shows
    // that the messages with two answers are among those compared.
    EXPECT_NE(alone.out.find("this call does not read it"), std::string::npos);
    for (const bool json : {false, true}) {
        options.json = json;
        ExpectAsOneJob(json ? "json" : "plain", releases, options);
    }
}

TEST(LintJobsTest, OneCandidateALineWithAKind) {
    // The suffix `s` keeps the zero byte inside the string, where a plain literal would be cut at
    // it. The byte order mark is a literal of its own because the "F" behind it would otherwise be
    // read as one more hex digit of the last escape.
    std::string lines = "\xEF\xBB\xBF" "Foo-2.9.12\r\n# a note\n\nFoo-2.10.3\nFoo,1\nFoo-1\0x\n"s;
    // The first part runs from 0 to 12 and starts again, so the versions fall back and change
    // width: "Foo-12.0" is followed by "Foo-0.1".
    for (int i = 0; i < 200; ++i) lines += "Foo-" + std::to_string(i % 13) + "." + std::to_string(i % 4) + "\n";
    LintOptions options;
    options.kind = FindKind("ADD-IN_UPDATESCHECK");
    ExpectAsOneJob("kind", lines, options);
}

TEST(LintJobsTest, MalformedLongAndOddLinesAreLintedAsOneJobLintsThem) {
    const std::string& call = testing_support::kShortCall;
    const std::string mixed = testing_support::OddBatchLines();
    struct Case {
        const char* what;
        std::string input;
        std::size_t lineMax;
    };
    // Where the limit is `call.size()`, a plain call just fits and one byte more does not; the
    // newline is not counted. The 600000 bytes of the last long line exceed 524288, the largest
    // block size, so that line outgrows each block that ExpectAsOneJob tries.
    const std::vector<Case> cases = {
        {"malformed lines, comments, a byte order mark, no newline at the end", mixed, kDefaultLineMax},
        {"one byte over the limit", call + "\n" + call + "X\n" + call + "\n", call.size()},
        {"over the limit after a zero byte", call + "\n\0"s + std::string(100, 'A') + "\n" + call + "\n", call.size()},
        {"lines longer than some blocks, within the limit",
         call + "\nCORE 1.2\t" + std::string(5000, 'A') + "0 1.0\tSYSTEM\n" + call + "\n#" + std::string(7000, 'B') +
             "\n" + call + "\n",
         kDefaultLineMax},
        {"a line longer than a block, and releases after it", call + "\nFoo-1.2\tFoo-1.1," + std::string(600000, 'C') +
                                                                  "-1\tADD-IN\n" + Releases(),
         kDefaultLineMax},
        {"UTF-16", "\xFF\xFE" "F\0o\0\t\0\n\0"s, kDefaultLineMax},
        {"nothing", "", kDefaultLineMax},
    };
    for (const Case& c : cases) {
        for (const bool json : {false, true}) {
            LintOptions options;
            options.json = json;
            options.lineMax = c.lineMax;
            ExpectAsOneJob(std::string(c.what) + (json ? ", json" : ""), c.input, options);
        }
    }
}

TEST(LintJobsTest, FilesInARowShareOneHistory) {
    const testing_support::ScratchFile first;
    ASSERT_NE(first.get(), nullptr) << first.why();
    const std::string releases = Releases();
    std::fwrite(releases.data(), 1, releases.size(), first.get());
    // RunLint opens this file by its path while the stream here is still open. Without the flush,
    // the last lines could still sit in the stream's buffer and be missing from what it reads.
    std::fflush(first.get());
    // The second input is standard input, and a file that cannot be opened stands between them.
    const std::vector<std::string> paths = {first.path(), "no such file.tsv", "-"};
    LintOptions options;
    // Standard input repeats the releases of the first file after two lines of its own, so its
    // findings depend on a history carried over from another file, past the one that cannot be
    // opened.
    ExpectAsOneJob("three inputs", "Add1-0.1\t\tADD-IN\nAdd2-9.9\t\tADD-IN\n" + releases, options, paths);
    options.jobs = 4;
    // ExpectAsOneJob proves only that the statuses are equal. This line fixes the value: an input
    // that cannot be opened decides the status although the others were read.
    EXPECT_EQ(LintOn("", options, paths).status, kCannotOpenInput);
}

}  // namespace
}  // namespace brimsel::cli
