// ReadLines: what the handler is given, at every chunk size, and that a refused line is never held whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/io/line_reader.h"
#include "support/scratch_file.h"

namespace brimsel::cli {
namespace {

// Each literal that starts a sum is a std::string: GCC 12 for i686 misreads "..." + std::string as an overlapping copy.
using namespace std::string_literals;

// Records what it is handed; refuses a begun line that holds a 'Z'.
class Recorder final : public LineHandler {
public:
    bool OnLine(char* line, std::size_t size, std::uint64_t number, const LineTabs& tabs) override {
        events.push_back(std::to_string(number) + " " + std::string(line, size));
        told.push_back(tabs.plain ? std::to_string(tabs.first) + " " + std::to_string(tabs.second) : "-");
        return true;
    }
    bool RefusesBegun(const char* begun, std::size_t size, std::uint64_t number) override {
        largestBegun = std::max(largestBegun, size);
        ++begunCalls;
        if (std::string(begun, size).find('Z') == std::string::npos) return false;
        events.push_back(std::to_string(number) + " refused");
        return true;
    }
    bool OnTooLong(std::uint64_t number, std::size_t limit, bool isCall) override {
        events.push_back(std::to_string(number) + " longer than " + std::to_string(limit) + (isCall ? "" : ", a comment"));
        return true;
    }
    void OnWideEncoding(const char* encoding) override { events.push_back(encoding); }
    bool OnIdle() override { return true; }

    std::vector<std::string> events;
    std::vector<std::string> told;  // each line's tabs, "FIRST SECOND" when plain, else "-"
    std::size_t largestBegun = 0;
    int begunCalls = 0;
};

struct Read {
    ReadResult result;
    Recorder recorder;
};

Read ReadAllOf(const std::string& input, ReadLimits limits, const ReadStart& start = {}) {
    Read read;
    const testing_support::ScratchFile in;
    if (in.get() == nullptr) {
        ADD_FAILURE() << in.why();
        return read;
    }
    std::fwrite(input.data(), 1, input.size(), in.get());
    std::rewind(in.get());
    read.result = ReadLines(in.get(), limits, read.recorder, start);
    return read;
}

TEST(ReadLinesTest, HandsEachLineWholeAndNumberedAtEveryChunkSize) {
    const std::string longLine(5000, 'A');
    const std::string comment = "#"s + std::string(4000, 'A');
    struct LinesCase {
        const char* what;
        std::string input;
        std::vector<std::string> events;
        ReadEnd end;
        std::uint64_t last;
    };
    const std::vector<LinesCase> cases = {
        {"a mark, comments, empty lines and carriage returns",
         "\xEF\xBB\xBF" "a\r\n# b\n\n\r\nc\n"s + comment + "\nd", {"1 a", "5 c", "7 d"}, ReadEnd::kEnd, 7},
        {"a mark before a comment", "\xEF\xBB\xBF"s + comment + "\nx\n", {"2 x"}, ReadEnd::kEnd, 2},
        {"a long line", "x\n"s + longLine + "\ny", {"1 x", "2 " + longLine, "3 y"}, ReadEnd::kEnd, 3},
        {"a line of the limit and one longer", longLine + "\n" + longLine + "A\nz\n",
         {"1 "s + longLine, "2 longer than 5000"}, ReadEnd::kTooLong, 2},
        {"a comment longer than the limit", "#"s + longLine + "\nz\n", {"1 longer than 5000, a comment"},
         ReadEnd::kTooLong, 1},
        {"refused lines, short and long", "Z\n"s + longLine.substr(1) + "Z\nZ" + longLine.substr(1) + "\nlast",
         {"1 refused", "2 refused", "3 refused", "4 last"}, ReadEnd::kEnd, 4},
        {"a refused line longer than the limit", "ZZ"s + longLine + "\nz\n", {"1 refused", "1 longer than 5000"},
         ReadEnd::kTooLong, 1},
    };
    for (const LinesCase& c : cases) {
        for (const std::size_t chunk : {1, 3, 64, 4999, 5000, 5001, 1 << 16}) {
            SCOPED_TRACE(std::string(c.what) + ", chunk " + std::to_string(chunk));
            const Read read = ReadAllOf(c.input, ReadLimits{chunk, longLine.size()});
            // A short line refused whole is refused as it is handed, by the handler's own reading.
            std::vector<std::string> events = read.recorder.events;
            for (std::string& event : events)
                if (event.find('Z') != std::string::npos) event = event.substr(0, event.find(' ')) + " refused";
            EXPECT_EQ(events, c.events);
            EXPECT_EQ(read.result.end, c.end);
            EXPECT_EQ(read.result.line, c.last);
        }
    }
}

// What the handler is told of a line's tabs, as a reading of the line it is handed would tell it.
std::string TabsIn(const std::string& line) {
    std::vector<std::size_t> tabs;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' || line[i] == '\0') return "-";
        if (line[i] == '\t') tabs.push_back(i);
    }
    return tabs.size() == 2 ? std::to_string(tabs[0]) + " " + std::to_string(tabs[1]) : "-";
}

TEST(ReadLinesTest, TellsTheTabsOfAPlainLineAtEveryChunkSize) {
    std::string input = "\xEF\xBB\xBF" "a\tb\tc\n";
    std::vector<std::string> lines = {"a\tb\tc"};
    // Every length up to 140, its two tabs at the start, the middle and the end, and each byte that
    // spoils it, so that the lines stand at every place of the 64 bytes a scan looks at.
    for (std::size_t length = 2; length <= 140; ++length) {
        for (const std::size_t first : {std::size_t{0}, length / 3, length - 2}) {
            const std::size_t second = first + 1 + (length - first - 2) / 2;
            for (const char put : {'x', '\t', '\\', '\0'}) {
                std::string line(length, 'x');
                line[first] = '\t';
                line[second] = '\t';
                line[(second + length) / 2 < length ? (second + length) / 2 : 0] = put == 'x' ? line[0] : put;
                if (line[length - 1] == '\r') continue;
                lines.push_back(line);
                input += line + (length % 3 == 0 ? "\r\n" : "\n");
            }
        }
    }
    input += "last\tline\tunended";
    lines.push_back("last\tline\tunended");
    std::vector<std::string> want;
    for (const std::string& line : lines) want.push_back(TabsIn(line));
    for (const std::size_t chunk : {1, 3, 63, 64, 65, 1000, 1 << 16}) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        const Read read = ReadAllOf(input, ReadLimits{chunk, 1000});
        ASSERT_EQ(read.recorder.events.size(), lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(read.recorder.events[i], std::to_string(i + 1) + " " + lines[i]);
            EXPECT_EQ(read.recorder.told[i], want[i]) << "line " << i + 1;
        }
    }
    // A line begun before the read takes over: its first bytes were not looked at, so it tells nothing.
    const std::string held = "x\\";
    const Read rest =
        ReadAllOf("y\tz\tw\na\tb\tc\n", ReadLimits{64, 1000}, ReadStart{held.data(), held.size(), 4, true});
    EXPECT_EQ(rest.recorder.events, (std::vector<std::string>{"5 x\\y\tz\tw", "6 a\tb\tc"}));
    EXPECT_EQ(rest.recorder.told, (std::vector<std::string>{"-", "1 3"}));
}

TEST(ReadLinesTest, ALineThatItsFirstBytesRefuseIsNotHeldWhole) {
    const std::string input = "Z"s + std::string(1 << 20, 'A') + "\nnext\n";
    const Read read = ReadAllOf(input, ReadLimits{64, std::size_t{1} << 21});
    EXPECT_EQ(read.recorder.events, (std::vector<std::string>{"1 refused", "2 next"}));
    EXPECT_EQ(read.recorder.largestBegun, 64u);
    // A line that is not refused is looked at as the buffer doubles, not at every read.
    const Read held = ReadAllOf(std::string(1 << 20, 'A') + "\n", ReadLimits{64, std::size_t{1} << 21});
    EXPECT_EQ(held.recorder.begunCalls, 15);
}

TEST(WideEncodingOfTest, ByteOrderMarksAndTheZeroBytesOfAsciiText) {
    const std::vector<std::pair<std::string, const char*>> cases = {
        {"\xFF\xFE", "UTF-16LE"},
        {"\xFE\xFF", "UTF-16BE"},
        {"\xFF\xFE\0\0"s, "UTF-32LE"},
        {"\0\0\xFE\xFF"s, "UTF-32BE"},
        {"F\0o\0"s, "UTF-16LE"},
        {"\0F\0o"s, "UTF-16BE"},
        {"F\0\0\0"s, "UTF-32LE"},
        {"\0\0\0F"s, "UTF-32BE"},
        {"\xEF\xBB\xBF" "Foo", nullptr},
        {"Foo-1.2\t", nullptr},
        {"F\0"s, nullptr},
        {"\0\0\0\0"s, nullptr},
        {"Fo\0\0"s, nullptr},
    };
    for (const auto& [start, encoding] : cases) {
        SCOPED_TRACE("start of " + std::to_string(start.size()) + " bytes");
        const char* found = WideEncodingOf(start.data(), start.size());
        EXPECT_EQ(found == nullptr ? std::string("none") : std::string(found),
                  encoding == nullptr ? std::string("none") : std::string(encoding));
    }
}

}  // namespace
}  // namespace brimsel::cli
