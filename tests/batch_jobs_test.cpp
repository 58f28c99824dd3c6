// batch with more than one job: the output, the reports and the status of one job, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "case_file_fixture.h"
#include "cli/batch/batch.h"
#include "cli/io/exit_status.h"
#include "support/batch_field.h"
#include "support/case_file.h"
#include "support/scratch_file.h"

#ifdef __linux__
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace brimsel::cli {
namespace {

using namespace std::string_literals;
using RunOutput = testing_support::ScratchRun;

// Keeps standard output and standard error on streams of their own, so a mismatch shows which of
// the two differs. What this cannot show is their order relative to each other; RunShared covers
// that.
RunOutput RunOn(const std::string& input, const BatchOptions& options) {
    return testing_support::RunOnScratchFiles(
        input, [&](std::FILE* in, std::FILE* out, std::FILE* err) { return RunBatch(in, out, err, options); });
}

// Standard output and standard error on one stream, as a terminal shows them: the status, and the two interleaved.
RunOutput RunShared(const std::string& input, const BatchOptions& options) {
    // The third stream goes unused: answers and reports both go to out, so the order in which the
    // run writes them becomes part of the text that is compared.
    return testing_support::RunOnScratchFiles(
        input, [&](std::FILE* in, std::FILE* out, std::FILE*) { return RunBatch(in, out, out, options); });
}

// Blocks of a few lines cut the input at many places, and hold fewer than the longest lines; the largest is the tool's own.
constexpr std::size_t kBlockSizes[] = {61, 200, 263, 4096, std::size_t{1} << 19};

// The one-job run is the reference: its status, output and reports are taken first, then compared
// with runs of 2 and 4 jobs at each block size, on separate streams and on a shared one. Only
// equality is checked, so what an answer should say has to be tested elsewhere.
void ExpectAsOneJob(const std::string& what, const std::string& input, BatchOptions options) {
    // options is a copy, so the caller's jobs and blockSize stay as they were. The reference runs
    // with the block size the caller passed, not with one from kBlockSizes.
    options.jobs = 1;
    const RunOutput alone = RunOn(input, options);
    const RunOutput aloneShared = RunShared(input, options);
    for (const unsigned jobs : {2u, 4u}) {
        for (const std::size_t block : kBlockSizes) {
            SCOPED_TRACE(what + ", " + std::to_string(jobs) + " jobs, blocks of " + std::to_string(block));
            options.jobs = jobs;
            options.blockSize = block;
            const RunOutput run = RunOn(input, options);
            EXPECT_EQ(run.status, alone.status);
            EXPECT_EQ(run.out, alone.out);
            EXPECT_EQ(run.err, alone.err);
            // A report that comes out before or after the wrong answer leaves both separate
            // streams equal and differs only here.
            EXPECT_EQ(RunShared(input, options).out, aloneShared.out);
        }
    }
}

using BatchJobsCases = testing_support::CaseFile;

// The cases are repeated three times, so that blocks end at many different places in the same
// lines.
TEST_F(BatchJobsCases, TheCaseFileIsAnsweredAsOneJobAnswersIt) {
    std::string input;
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < set_.count; ++i) {
            const brimsel_case& c = set_.cases[i];
            // Only the middle round ends its lines with a carriage return and a newline, so the
            // line ending changes twice within one input.
            input += testing_support::BatchLine(c, round == 1 ? "\r\n" : "\n");
        }
    ExpectAsOneJob("plain", input, BatchOptions{false, "cases.tsv"});
    ExpectAsOneJob("json", input, BatchOptions{true, "cases.tsv"});
    BatchOptions alone{false, "cases.tsv"};
    // Runs that all fail alike would satisfy the comparisons above; the status 0 shows that the
    // lines are in fact read and answered.
    EXPECT_EQ(RunOn(input, alone).status, 0);
}

// Each case is run with plain and JSON answers. Refusals carry the line number, so a job that
// counted lines from the start of its own block would differ from the one-job run.
TEST(BatchJobsTest, MalformedLongAndOddLinesAreAnsweredAsOneJobAnswersThem) {
    const std::string& call = testing_support::kShortCall;
    const std::string mixed = testing_support::OddBatchLines();
    struct Case {
        const char* what;
        std::string input;
        std::size_t lineMax;
    };
    // Sizes are chosen against the limit and the blocks: call plus "X" or a carriage return is one
    // byte over a limit of call.size(), and 600000 letters exceed the largest block of 524288
    // bytes. The s suffix keeps the bytes behind a "\0", where a plain literal would end.
    // "\xFF\xFE" stands apart from the "F" or "A" after it because a hex escape takes in every hex
    // digit that follows.
    const std::vector<Case> cases = {
        {"malformed lines, comments, a byte order mark, no newline at the end", mixed, kDefaultLineMax},
        {"the same, the limit at the longest call", mixed, call.size()},
        {"one byte over the limit", call + "\n" + call + "X\n" + call + "\n", call.size()},
        {"over the limit in the last line, by its carriage return", call + "\n" + call + "\r", call.size()},
        {"over the limit after a zero byte", call + "\n\0"s + std::string(100, 'A') + "\n" + call + "\n", call.size()},
        {"a long comment over the limit", call + "\n#" + std::string(100, 'A') + "\n" + call + "\n", call.size()},
        {"lines longer than some blocks, within the limit",
         call + "\nCORE 1.2\t" + std::string(5000, 'A') + "0 1.0\tSYSTEM\n" + call + "\n#" + std::string(7000, 'B') +
             "\n" + call + "\n",
         kDefaultLineMax},
        {"a line longer than a block refused by its first bytes", call + "\n\0"s + std::string(9000, 'A') + "\n" + call,
         kDefaultLineMax},
        {"a line longer than the tool's block", call + "\nFoo-1.2\tFoo-1.1," + std::string(600000, 'C') + "-1\tADD-IN\n" + call + "\n",
         kDefaultLineMax},
        {"a line longer than the limit and a block", call + "\n" + std::string(9000, 'A') + "\n" + call + "\n", 5000},
        {"UTF-16", "\xFF\xFE" "F\0o\0\t\0\n\0"s, kDefaultLineMax},
        {"UTF-16 with a first line longer than a block", "\xFF\xFE"s + std::string(100, 'A') + "\n" + call, kDefaultLineMax},
        {"three bytes of UTF-16", "\xFF\xFE" "A", kDefaultLineMax},
        {"nothing", "", kDefaultLineMax},
        {"a newline", "\n", kDefaultLineMax},
    };
    for (const Case& c : cases) {
        for (const bool json : {false, true}) {
            BatchOptions options{json, "list.tsv"};
            options.lineMax = c.lineMax;
            ExpectAsOneJob(std::string(c.what) + (json ? ", json" : ""), c.input, options);
        }
    }
}

#ifdef __linux__
// Runs a batch on in, with output to out (closed after); the status and standard error.
RunOutput RunWith(std::FILE* in, std::FILE* out, const BatchOptions& options) {
    // The output text is returned empty because out may be a device that keeps nothing; a caller
    // that wants the answers reads them from its own file after the close here.
    const testing_support::ScratchFile err;
    const int status = RunBatch(in, out, err.get(), options);
    std::fclose(out);
    return {status, "", testing_support::ReadAll(err.get())};
}

// Every write to /dev/full fails with "No space left on device". The first line is malformed, yet
// its report is missing from the expected standard error: the failed write leaves only its own
// message, whatever the number of jobs.
TEST(BatchJobsTest, AWriteFailureStopsTheRunAsOneJobStopsIt) {
    std::string input = "x\n";
    // 100000 lines of 23 bytes make about 2.3 million bytes, more than four blocks of 524288, so
    // there is still input left when the first write fails.
    for (int i = 0; i < 100000; ++i) input += "Foo-1.2\tFoo-1.1\tADD-IN\n";
    const testing_support::ScratchFile file;
    std::fwrite(input.data(), 1, input.size(), file.get());
    RunOutput alone;
    for (const unsigned jobs : {1u, 4u}) {
        SCOPED_TRACE(std::to_string(jobs) + " jobs");
        // The position stands at the end after the fwrite, and wherever the run before stopped
        // after that. A stream also needs repositioning between writing and reading.
        std::rewind(file.get());
        BatchOptions options{false, "list.tsv"};
        options.jobs = jobs;
        const RunOutput run = RunWith(file.get(), std::fopen("/dev/full", "wb"), options);
        // One job comes first in the list, so alone is filled before the comparison below uses it.
        if (jobs == 1) alone = run;
        EXPECT_EQ(run.status, kReadOrWriteFailure);
        EXPECT_EQ(run.err, "brimsel: cannot write the answers: No space left on device\n");
        EXPECT_EQ(run.err, alone.err);
    }
}

// A terminal whose other end is closed fails a read with EIO once its bytes are read: a read failure mid-input.
TEST(BatchJobsTest, AReadFailureMidInputEndsTheRunAsOneJobEndsIt) {
    const std::string input = "Foo-1.2\tFoo-1.1\tADD-IN\nx\nFoo-1.2\tFoo-1.2\tADD-IN\nFoo-1.2\tFoo";
    RunOutput alone;
    for (const unsigned jobs : {1u, 2u, 4u}) {
        SCOPED_TRACE(std::to_string(jobs) + " jobs");
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        termios raw{};
        ASSERT_EQ(tcgetattr(slave, &raw), 0);
        // Without raw mode the terminal may rewrite bytes on their way to the master, such as a
        // newline into a carriage return and a newline.
        cfmakeraw(&raw);
        ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
        ASSERT_EQ(write(slave, input.data(), input.size()), static_cast<ssize_t>(input.size()));
        // The write comes first and the close second: the bytes wait in the terminal, and with no
        // slave end open the master's read fails once they are used up.
        close(slave);
        // The stream takes over the descriptor, so the fclose below is what closes master.
        std::FILE* in = fdopen(master, "rb");
        const testing_support::ScratchFile out;
        BatchOptions options{false, "tty"};
        options.jobs = jobs;
        RunOutput run = RunWith(in, std::fopen(out.path().c_str(), "wb"), options);
        run.out = testing_support::ReadAll(out.get());
        std::fclose(in);
        if (jobs == 1) alone = run;
        EXPECT_EQ(run.status, kReadOrWriteFailure);
        EXPECT_EQ(run.out, "1\tRESULT_APPLY\n0\tMALFORMED_LINE\n-1\tRESULT_SKIP\n");
        EXPECT_EQ(run.err, "brimsel: tty:2: 1 field, but a line holds three: CANDIDATE TAB INSTALLED TAB KIND\n"
                           "brimsel: tty: read failure after line 3: Input/output error\n");
        EXPECT_EQ(run.out, alone.out);
        EXPECT_EQ(run.err, alone.err);
    }
}

// Whether bytes arrive on the descriptor within ten seconds.
bool Arrives(int descriptor) {
    pollfd waiting{descriptor, POLLIN, 0};
    // Zero means the time ran out and -1 an error. A closed other end also counts as ready; the
    // read that follows then returns 0, which ends the caller's loop.
    return poll(&waiting, 1, 10000) == 1;
}

// What a coprocess reads back after each write: the answers that have arrived within ten seconds.
std::vector<std::string> AnswersAsWritten(const std::vector<std::string>& writes, const BatchOptions& options, int& status) {
    // The batch runs on its own thread while this one writes a piece and waits for its answer in
    // turn. status is written by that thread and may be read only after the join.
    int toBatch[2];
    int fromBatch[2];
    if (pipe(toBatch) != 0 || pipe(fromBatch) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    std::FILE* in = fdopen(toBatch[0], "rb");
    std::FILE* out = fdopen(fromBatch[1], "wb");
    const testing_support::ScratchFile err;
    std::thread batch([&] {
        status = RunBatch(in, out, err.get(), options);
        std::fclose(out);
    });
    std::vector<std::string> answers;
    for (const std::string& bytes : writes) {
        // A failed write leaves the loop but not the function, so the batch is still ended and
        // joined below.
        if (write(toBatch[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) break;
        // The pipe stays open: only an answer already written can be read.
        std::string answer;
        // Bytes are read one at a time, so nothing behind the newline is taken from the next
        // answer. If none arrives in time, the partial or empty answer is stored and the caller's
        // comparison fails instead of hanging.
        char byte = 0;
        while (Arrives(fromBatch[0]) && read(fromBatch[0], &byte, 1) == 1 && byte != '\n') answer += byte;
        answers.push_back(answer);
    }
    // Closing the write end gives the batch its end of input. The join must come after it, or a
    // batch still waiting for bytes would never finish.
    close(toBatch[1]);
    batch.join();
    std::fclose(in);
    close(fromBatch[0]);
    return answers;
}

// From a pipe, a line is answered before the next arrives, one job or more, and so is a line over the
// limit as soon as its bytes show it, before its end arrives.
TEST(BatchJobsTest, FromAPipeEachLineIsAnsweredAsItArrives) {
    for (const unsigned jobs : {1u, 4u}) {
        SCOPED_TRACE(std::to_string(jobs) + " jobs");
        BatchOptions options{false, "<stdin>"};
        options.jobs = jobs;
        options.lineMax = 100;
        int status = -1;
        // Each write yields one answer: the comment in the second gets none, so only "x" is
        // answered. The last write has 101 bytes against a limit of 100 and no newline, so its
        // answer must come while the line is still open.
        const std::vector<std::string> answers = AnswersAsWritten(
            {"Foo-1.2\tFoo-1.1\tADD-IN\n", "# none\nx\n", "Foo-1.2\tFoo-1.2\tADD-IN\n", std::string(101, 'A')},
            options, status);
        EXPECT_EQ(answers, (std::vector<std::string>{"1\tRESULT_APPLY", "0\tMALFORMED_LINE", "-1\tRESULT_SKIP",
                                                     "0\tLINE_TOO_LONG"}));
        EXPECT_EQ(status, kMalformedInput);
    }
}
#endif

}  // namespace
}  // namespace brimsel::cli
