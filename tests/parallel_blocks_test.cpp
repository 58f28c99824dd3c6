// The blocks of a team: several inputs in a row through one team, each line handed on once, in order, as ReadLines hands it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/io/line_reader.h"
#include "cli/parallel/block_reader.h"
#include "cli/parallel/line_block.h"
#include "cli/parallel/worker_team.h"
#include "support/scratch_file.h"

namespace brimsel::cli {
namespace {

// Writes "NUMBER TEXT" a line, and what else it is told, to a text.
class Recorder final : public LineHandler {
public:
    explicit Recorder(std::string& out) : out_(out) {}
    bool OnLine(char* line, std::size_t size, std::uint64_t number, const LineTabs&) override {
        out_ += std::to_string(number) + " " + std::string(line, size) + "\n";
        return true;
    }
    bool RefusesBegun(const char*, std::size_t, std::uint64_t) override { return false; }
    bool OnTooLong(std::uint64_t number, std::size_t limit, bool) override {
        out_ += std::to_string(number) + " longer than " + std::to_string(limit) + "\n";
        return true;
    }
    void OnWideEncoding(const char* encoding) override { out_ += std::string(encoding) + "\n"; }
    bool OnIdle() override { return true; }

private:
    std::string& out_;
};

// Each block's lines recorded at work, and the records joined in the order of the passes.
class RecordedBlocks final : public BlockWork {
public:
    explicit RecordedBlocks(std::size_t lineMax) : lineMax_(lineMax) {}
    void Work(LineBlock& block) noexcept override {
        Recorder recorder(block.output.text);
        if (block.wideEncoding != nullptr) recorder.OnWideEncoding(block.wideEncoding);
        const ReadResult read = HandBlockLines(block, lineMax_, recorder);
        block.output.ended = read.end == ReadEnd::kTooLong;
    }
    bool Pass(LineBlock& block) noexcept override {
        passed += block.output.text;
        if (block.last) passed += "end after line " + std::to_string(block.end.line) + "\n";
        return true;
    }
    std::string passed;

private:
    std::size_t lineMax_;
};

std::string ReadAlone(std::FILE* in, std::size_t lineMax, const ReadStart& start = {}) {
    std::string out;
    Recorder recorder(out);
    const ReadResult read = ReadLines(in, ReadLimits{64, lineMax}, recorder, start);
    if (read.end == ReadEnd::kEnd) out += "end after line " + std::to_string(read.line) + "\n";
    return out;
}

TEST(WorkerTeamTest, SeveralInputsInARowThroughOneTeamAreReadAsTheLineReaderReadsEach) {
    using namespace std::string_literals;
    std::string many;
    for (int i = 0; i < 3000; ++i) many += "line " + std::to_string(i) + (i % 7 == 0 ? "\r\n" : i % 11 == 0 ? "\n\n" : "\n");
    const std::vector<std::string> inputs = {
        many,
        "\xEF\xBB\xBF" "first\n# comment\nlast without newline",
        "",
        "short\n" + std::string(300, 'L') + "\nafter the long one\n" + many,
        "\xFF\xFE" "a\0\n\0"s,
        many + std::string(100, 'T'),
    };
    for (const std::size_t block : {7, 64, 250, 4096}) {
        for (const unsigned jobs : {1u, 3u}) {
            SCOPED_TRACE("blocks of " + std::to_string(block) + ", " + std::to_string(jobs) + " jobs");
            WorkerTeam team(jobs, block);
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                SCOPED_TRACE("input " + std::to_string(i));
                const testing_support::ScratchFile file;
                ASSERT_NE(file.get(), nullptr) << file.why();
                std::fwrite(inputs[i].data(), 1, inputs[i].size(), file.get());
                std::rewind(file.get());
                const std::string alone = ReadAlone(file.get(), 1000);
                std::rewind(file.get());
                RecordedBlocks work(1000);
                const TeamRun run = team.Run(file.get(), 1000, work);
                ASSERT_TRUE(run.started);
                std::string blocks = work.passed;
                if (run.longLine) blocks += ReadAlone(file.get(), 1000, run.handover);
                EXPECT_EQ(blocks, alone);
                // Only a line that fills a block is left to the line reader.
                std::size_t longest = 0;
                for (std::size_t at = 0, end = 0; at < inputs[i].size(); at = end + 1) {
                    end = std::min(inputs[i].find('\n', at), inputs[i].size());
                    longest = std::max(longest, end - at);
                }
                EXPECT_EQ(run.longLine, longest >= block);
            }
        }
    }
}

TEST(CountNewlinesTest, CountsEveryNewlineAtEveryLengthAndOffset) {
    std::string text;
    for (int i = 0; i < 9000; ++i) text += static_cast<char>(i % 13 == 0 || i % 251 == 0 ? '\n' : 'a' + i % 26);
    for (std::size_t start : {0, 1, 15}) {
        for (std::size_t size = 0; start + size <= text.size(); size += size < 40 ? 1 : 997) {
            std::size_t expected = 0;
            for (std::size_t i = start; i < start + size; ++i) expected += text[i] == '\n';
            EXPECT_EQ(CountNewlines(text.data() + start, size), expected) << start << " " << size;
        }
    }
}

}  // namespace
}  // namespace brimsel::cli
