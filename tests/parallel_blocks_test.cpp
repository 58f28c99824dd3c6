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
#include "text/line_scan.h"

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

// Writes "NUMBER TEXT | TABS" a line, TABS "FIRST SECOND" when told plain, else "-".
class TabsRecorder final : public LineHandler {
public:
    explicit TabsRecorder(std::string& out) : out_(out) {}
    bool OnLine(char* line, std::size_t size, std::uint64_t number, const LineTabs& tabs) override {
        out_ += std::to_string(number) + " " + std::string(line, size) + " | " +
                (tabs.plain ? std::to_string(tabs.first) + " " + std::to_string(tabs.second) : "-") + "\n";
        return true;
    }
    bool RefusesBegun(const char*, std::size_t, std::uint64_t) override { return false; }
    bool OnTooLong(std::uint64_t, std::size_t, bool) override { return true; }
    void OnWideEncoding(const char*) override {}
    bool OnIdle() override { return true; }

private:
    std::string& out_;
};

class TabsOfBlocks final : public BlockWork {
public:
    void Work(LineBlock& block) noexcept override {
        TabsRecorder recorder(block.output.text);
        HandBlockLines(block, 1000, recorder);
    }
    bool Pass(LineBlock& block) noexcept override {
        passed += block.output.text;
        return true;
    }
    std::string passed;
};

// The record of one line as a byte by byte reading of it tells its tabs.
std::string Recorded(std::uint64_t number, const std::string& line) {
    std::size_t tabs[3] = {};
    std::size_t count = 0;
    bool plain = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' || line[i] == '\0') plain = false;
        if (line[i] == '\t' && count < 3) tabs[count++] = i;
    }
    const std::string told = plain && count == 2 ? std::to_string(tabs[0]) + " " + std::to_string(tabs[1]) : "-";
    return std::to_string(number) + " " + line + " | " + told + "\n";
}

TEST(WorkerTeamTest, TellsTheTabsOfEachLineWhereverItStandsInItsBlock) {
    using namespace std::string_literals;
    // Lines of every length up to 140 with their two tabs at each step of the 64-byte look, each after a
    // line of another length, so that they start at every offset of a block; some spoiled by a third tab, a
    // backslash or a zero byte; with a byte order mark, carriage returns, comments and empty lines between.
    std::string input = "\xEF\xBB\xBF" "m\tar\tk\n";
    std::string want = Recorded(1, "m\tar\tk");
    std::uint64_t number = 1;
    const auto add = [&](const std::string& line, const char* end) {
        input += line + end;
        want += Recorded(++number, line);
    };
    for (std::size_t length = 3; length <= 140; ++length) {
        for (const std::size_t first : {std::size_t{0}, length / 3, std::size_t{62}, std::size_t{63}, length - 3}) {
            if (first + 2 >= length) continue;
            for (const std::size_t second : {first + 1, std::size_t{63}, std::size_t{64}, std::size_t{65}, length - 1}) {
                if (second <= first || second >= length) continue;
                std::string line(length, 'x');
                line[first] = '\t';
                line[second] = '\t';
                const std::size_t spoil = (first + second + length) % 7 == 0 ? (second + length) / 2 : length;
                if (spoil < length && spoil != second) line[spoil] = "\t\\\0"s[length % 3];
                add(line, length % 5 == 0 ? "\r\n" : "\n");
                add(std::string(1 + length % 67, 'f'), "\n");
                if (length % 11 == 0) {
                    input += "# a\tcomment\t\n\n";
                    number += 2;
                }
            }
        }
    }
    add("last\tline\tunended", "");
    // Blocks longer than any line, so that no line is left to the line reader; a line is cut at a block's
    // end and carried to the next block's start.
    for (const std::size_t block : {150, 151, 192, 200, 256, 1000, 4096}) {
        for (const unsigned jobs : {1u, 3u}) {
            SCOPED_TRACE("blocks of " + std::to_string(block) + ", " + std::to_string(jobs) + " jobs");
            const testing_support::ScratchFile file;
            ASSERT_NE(file.get(), nullptr) << file.why();
            std::fwrite(input.data(), 1, input.size(), file.get());
            std::rewind(file.get());
            WorkerTeam team(jobs, block);
            TabsOfBlocks work;
            const TeamRun run = team.Run(file.get(), 1000, work);
            ASSERT_TRUE(run.started);
            EXPECT_FALSE(run.longLine);
            EXPECT_EQ(work.passed, want);
        }
    }
}

TEST(HandBlockLinesTest, NoByteBeyondTheBlockCounts) {
    // A block's last line, ended or not, at every offset of the look, with tabs, newlines and backslashes
    // in the bytes after the block, which the look reaches.
    for (std::size_t before = 0; before <= 130; ++before) {
        for (const std::size_t length : {3, 17, 63, 64, 65, 70}) {
            for (const bool ended : {true, false}) {
                std::string lines = before == 0 ? "" : std::string(before - 1, 'b') + "\n";
                const std::string last = "a\t" + std::string(length - 3, 'c') + "\t";
                lines += last + (ended ? "\n" : "");
                std::vector<char> bytes(lines.begin(), lines.end());
                for (std::size_t i = 0; i < kLineScanBytes; ++i) bytes.push_back("\t\n\\"[i % 3]);
                LineBlock block;
                block.data = bytes.data();
                block.size = lines.size();
                block.capacity = lines.size();
                std::string out;
                TabsRecorder recorder(out);
                const ReadResult read = HandBlockLines(block, 1000, recorder);
                SCOPED_TRACE(std::to_string(before) + " bytes before, last line of " + std::to_string(length) +
                             (ended ? ", ended" : ", unended"));
                EXPECT_EQ(read.end, ReadEnd::kEnd);
                const std::uint64_t lastNumber = before == 0 ? 1 : 2;
                EXPECT_EQ(read.line, lastNumber);
                const std::string first = before > 1 ? Recorded(1, std::string(before - 1, 'b')) : "";
                EXPECT_EQ(out, first + Recorded(lastNumber, last));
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
