// lint states only what the library answers: over generated and hostile lines, every answer a finding states
// is Versioncheck's for that line, and no finding lies in an installed entry that the call never reads.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "brimsel.h"
#include "report/catalogue/batch_line.h"
#include "report/lint/lint_call.h"
#include "report/call/call_record.h"
#include "entry/judge.h"

namespace brimsel::cli {

// The tool words the report of a call.
using namespace brimsel::report;
namespace {

class Lines {
public:
    explicit Lines(unsigned seed) : random_(seed) {}

    std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    // A field of up to `longest` symbols: delimiters of every kind, letters, digits, state words, and bytes
    // outside every set, as escapes; now and then empty or null.
    std::string Field(std::size_t longest) {
        static const char* const kSymbols[] = {"&", " ",  "-",    "=",    ",",  "A",     "Foo", "1",  "2",
                                               ".", "ON", "on",   "OFF",  "_",  "\\xE9", "\\t", "0",  "99999999999",
                                               "  ", "&&", "--", "=="};
        switch (Below(12)) {
            case 0: return "";
            case 1: return "\\N";
            default: break;
        }
        std::string field;
        for (std::size_t n = Below(longest + 1); n > 0; --n) field += kSymbols[Below(std::size(kSymbols))];
        return field;
    }

    std::string Kind() {
        static const char* const kKinds[] = {"SYSTEM", "SYSTEM_UPDATESCHECK", "OPTION", "OPTION_UPDATESCHECK",
                                             "ADD-IN", "ADD-IN_UPDATESCHECK", "bogus", "\\N", "", "option"};
        return kKinds[Below(std::size(kKinds))];
    }

    // A well-made list now and then, so that entries decide and hide others.
    std::string Installed() {
        if (Below(3) != 0) return Field(12);
        static const char* const kEntries[] = {"Foo-1.0", "Bar-2.0&Base 3", "7", "", "OPTA-1.1=ON", "=OFF",
                                               "-1", "&", "Foo--1", "Foo-1.0&Base  2", "OPTA-1.1==ON"};
        std::string list;
        for (std::size_t n = 1 + Below(5); n > 0; --n) list += std::string(list.empty() ? "" : ",") + kEntries[Below(std::size(kEntries))];
        return list;
    }

    std::string Line() {
        std::string line = Field(8) + "\t" + Installed() + "\t" + Kind();
        // Hostile now and then: a field too many or too few, a zero byte as written.
        switch (Below(20)) {
            case 0: line += "\textra"; break;
            case 1: line = Field(4); break;
            case 2: line += "\\x00"; break;
            default: break;
        }
        return line;
    }

private:
    std::mt19937 random_;
};

const char* Shown(const char* text) { return text == nullptr ? "(null)" : text; }

TEST(LintAnswersTest, EveryStatedAnswerIsTheCallsAndNoUnreadEntryIsFlagged) {
    Lines lines(21);
    const std::vector<std::string> files = {"<test>"};
    Linter linter(files);
    std::size_t stated = 0;
    for (int round = 0; round < 40000; ++round) {
        const std::string line = lines.Line();
        std::string decoded = line + '\0';
        BatchCall call;
        if (ReadBatchLine(decoded.data(), line.size(), call).why != nullptr) continue;
        const int answer = Versioncheck(call.candidate, call.installed, call.kind);

        // How far into the installed text the call reads: past the last entry it read.
        CallRecord record;
        Judge(call.candidate, call.installed, call.kind, &record);
        std::size_t readTo = 0;
        for (const TracedStep& step : record.steps())
            if (const TracedText* text = std::get_if<TracedText>(&step); text != nullptr && text->role != TextRole::kCandidate)
                readTo = text->offset + text->text.size();

        std::string written = line + '\0';
        std::vector<Finding> findings;
        ASSERT_EQ(linter.BatchLine(written.data(), line.size(), 1, 0, findings).why, nullptr);
        const std::size_t installedColumn = line.find('\t') + 2;
        const std::size_t kindColumn = line.find('\t', installedColumn - 1) + 2;
        for (const Finding& finding : findings) {
            SCOPED_TRACE("[" + line + "]: " + finding.message);
            if (finding.callAnswer) {
                ++stated;
                EXPECT_EQ(*finding.callAnswer, answer)
                    << Shown(call.candidate) << " | " << Shown(call.installed) << " | " << Shown(call.kind);
            }
            // Escapes widen the written field, so only lines written as they read are held to the columns.
            const bool inInstalled = finding.column >= installedColumn && finding.column < kindColumn;
            if (inInstalled && finding.hazard != Hazard::kByteOutsideSet && line.find('\\') == std::string::npos) {
                EXPECT_LE(finding.column - installedColumn, readTo) << "a finding behind the entries the call reads";
            }
        }
    }
    EXPECT_GT(stated, 1000u) << "too few stated answers to hold";
}

}  // namespace
}  // namespace brimsel::cli
