// FindingWriter: the words it writes as findings are found are those of the findings' records, in both forms,
// each line's in the order of their columns.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "entry/kind_table.h"
#include "report/catalogue/catalogue_lines.h"
#include "report/lint/finding_writer.h"
#include "report/lint/lint_call.h"
#include "report/lint/lint_history.h"
#include "text/line_scan.h"

namespace brimsel::report {
namespace {

// The lines linted as the tool lints them, each finding written as it is found.
std::string Written(const std::string& lines, const KindEntry* kind, const std::string& file, bool json) {
    // The history is given the whole list of files when it is built. Here that list holds the one
    // name that is also set on the writer.
    const std::vector<std::string> files = {file};
    ReleaseHistory history(files);
    CallLinter calls;
    std::string out;
    // The writer holds out by reference, so the text grows in this local while the loop runs, and
    // what is returned at the end is all it wrote.
    FindingWriter writer(out, json);
    writer.SetFile(file);
    std::vector<Finding> added;
    std::optional<MetRelease> release;
    ForEachLine(lines, [&](char* line, std::size_t size, std::uint64_t number) {
        if (kind != nullptr) {
            // KindLine reports a zero byte by returning false and giving its place in zeroAt, and
            // the finding for it is made here. The other branch handles whole calls, where a fault
            // with a null why means that the line could be read.
            std::size_t zeroAt = 0;
            if (!calls.KindLine(*kind, line, size, number, 0, writer, release, zeroAt))
                writer.Write(ZeroByteError(number, zeroAt));
        } else if (const LineFault fault = calls.Line(line, size, PlainTabsOf(line, size), number, 0, writer, release);
                   fault.why != nullptr) {
            writer.Write(Unreadable(number, fault));
        }
        // The history's findings go to the same writer before EndLine, so they are put in column
        // order together with the line's own. After EndLine they would count towards the next
        // line.
        if (release) FileRelease(history, *release, added, writer);
        writer.EndLine();
    });
    return out;
}

// The same lines as records, each then written whole.
std::string Recorded(const std::string& lines, const KindEntry* kind, const std::string& file, bool json) {
    std::string out;
    // A record holds no file name, so both forms are handed it here, just as Written hands it to
    // the writer through SetFile.
    for (const Finding& finding : LintLines(lines, kind, file).findings)
        json ? AppendJsonFinding(out, file, finding) : AppendPlainFinding(out, file, finding);
    return out;
}

struct WrittenCase {
    const char* what;
    std::string lines;
    const char* kind;  // null for batch lines
    // The expected number of records. Without it a case would also pass if both ways found nothing
    // and gave equal empty texts.
    std::size_t findings;
};

TEST(FindingWriterTest, WritesTheWordsOfEachFindingsRecordInBothForms) {
    // With a null kind each line is a call of tab-separated fields: candidate, installed, kind.
    // With a kind named, each line is one candidate text. Doubled backslashes put the escape
    // itself into the input, so the linter has to decode it. The last row gives its length,
    // because its zero byte would otherwise end the text after CORE.
    const std::vector<WrittenCase> cases = {
        {"a finding with a note", "Foo 1.0\tFoo-0.9\tADD-IN\n", nullptr, 1},
        {"the history's findings after a line's own",
         "CORE 1.2.0&BASE 1.1.0\tBASE 1.1.5\tSYSTEM\nCORE 1.2-beta\tCORE 1.10\tSYSTEM\n", nullptr, 2},
        {"a passed entry's finding found before the candidate's, written after it",
         "Foo-99999999999\tBar 1.0,Foo-1.0\tADD-IN\n", nullptr, 3},
        {"a nameless entry, and release findings at the candidate's version",
         "OPTA-1.20=ON&CORE 2.50\tOPTA-1.10=ON\tOPTION\nOPTA-01.5=ON\tOPTB-1.00=ON,,OPTA-1.4=ON\tOPTION_UPDATESCHECK\n",
         nullptr, 3},
        {"a malformed text stating the call's answer", "Foo--1\tFoo-1.0\tADD-IN\n", nullptr, 1},
        {"a candidate that nothing installed lets the call skip, saying both answers",
         "OPTA-1.0=on\t\\N\tOPTION\nFoo 2.0\t\tADD-IN\n", nullptr, 2},
        {"escaped fields, placed where they are written", "Foo 2.0\tFo\\x6f-1.0\tADD-IN\nFoo-1.0\\t\t\\N\tADD-IN\n",
         nullptr, 2},
        {"an unknown kind, a null kind and a byte outside the set",
         "Foo-1.0\tFoo-0.9\tADDIN\nFoo-1.0\tFoo-0.9\t\\N\nF\\x01o-1.0\tFoo-0.9\tADD-IN\n", nullptr, 3},
        {"a line that is no call, an error among warnings", "Foo-1.0\tFoo-0.9\nFoo 1.0\tFoo-0.9\tADD-IN\n", nullptr,
         2},
        {"one candidate text a line", "OPTA-1.0=on\nOPTA-0.9=ON\n", "OPTION", 2},
        {"a zero byte in a line of one text", std::string("CORE\0 1\nCORE 99999999999\n", 24), "SYSTEM", 2},
    };
    for (const WrittenCase& c : cases) {
        const KindEntry* kind = c.kind == nullptr ? nullptr : FindKind(c.kind);
        for (const bool json : {false, true}) {
            // The second name holds a space and double quotes. JSON has to escape the quotes,
            // while the plain form puts the name before each place.
            for (const std::string file : {"<stdin>", "a \"b\".tsv"}) {
                const std::string written = Written(c.lines, kind, file, json);
                EXPECT_EQ(written, Recorded(c.lines, kind, file, json)) << c.what << (json ? ", --json" : "");
                // The count is taken from the records, and the comparison above carries it over to
                // the written text.
                EXPECT_EQ(LintLines(c.lines, kind, file).findings.size(), c.findings) << c.what;
            }
        }
    }
}

struct PlainCase {
    const char* what;
    std::string file;
    Severity severity;
    const char* note;  // null for none
};

// The plain form, piece by piece, whatever the length of the file's name that stands before each place.
TEST(FindingWriterTest, WritesThePlainFormWhole) {
    // The line and column used below add 34 characters to the name, colons included: 200 becomes
    // 234 and 230 becomes 264. The long names show that nothing is cut off, with and without a
    // note after them.
    const std::vector<PlainCase> cases = {
        {"a short name with a note", "<stdin>", Severity::kWarning, "remove this space"},
        {"a short name, no note", "a.tsv", Severity::kWarning, nullptr},
        {"an error", "a.tsv", Severity::kError, nullptr},
        {"a name that about fills the room for a place", std::string(200, 'f'), Severity::kWarning, "remove this space"},
        {"a name that overfills the room for a place", std::string(230, 'f'), Severity::kWarning, "remove this space"},
        {"a name far longer than the room", std::string(5000, 'f'), Severity::kWarning, "remove this space"},
        {"a name far longer than the room, no note", std::string(5000, 'f'), Severity::kError, nullptr},
    };
    for (const PlainCase& c : cases) {
        // The column is the largest 64-bit unsigned value, 20 digits, so no place can have a
        // longer column. The line number needs more than 32 bits.
        Finding finding(123456789012, 18446744073709551615u, Hazard::kRequirementSpace, "the words");
        // Set after construction, so that one set of words is tested under both severities.
        finding.severity = c.severity;
        const std::string kind = c.severity == Severity::kError ? ": error: " : ": warning: ";
        std::string expected = c.file + ":123456789012:18446744073709551615" + kind + "the words [requirement-space]\n";
        // A note is a line of its own: it repeats the file and line number but has its own column,
        // 7, and no hazard name.
        if (c.note != nullptr) {
            finding.noteColumn = 7;
            finding.note = c.note;
            expected += c.file + ":123456789012:7: note: " + c.note + "\n";
        }
        // Text already in the string has to survive, since the function appends to it.
        std::string out = "before ";
        AppendPlainFinding(out, c.file, finding);
        EXPECT_EQ(out, "before " + expected) << c.what;
    }
}

TEST(FindingWriterTest, PutsALinesFindingsInTheOrderOfTheirColumnsAndTellsWhereALaterOneStands) {
    // The offset that EndLine gives counts from the start of the string, so these five bytes are
    // part of it.
    std::string out = "kept\n";
    FindingWriter writer(out, false);
    writer.SetFile("f");
    const auto finding = [](std::uint64_t column, std::string message) {
        return Finding(1, column, Hazard::kValueCap, std::move(message));
    };
    // Columns 9, 3, 9, 5 have to come out as 3, 5, 9, 9, with the two at 9 in the order they were
    // written.
    writer.Write(finding(9, "nine"));
    writer.Write(finding(3, "three"));
    writer.Write(finding(9, "nine again"));
    writer.Write(finding(5, "five"));
    // The offset is where the first finding past column 5 starts. The one at column 5 itself
    // counts as before it, so the result is 5 + 34 + 33 = 72, the start of "f:1:9: warning: nine".
    const std::size_t at = writer.EndLine(5);
    const std::string nine = "f:1:9: warning: nine [value-cap]\n";
    const std::string before = "kept\nf:1:3: warning: three [value-cap]\nf:1:5: warning: five [value-cap]\n";
    EXPECT_EQ(out, before + nine + "f:1:9: warning: nine again [value-cap]\n");
    EXPECT_EQ(at, before.size());
    EXPECT_TRUE(writer.found());
    // Four warnings make found true but leave malformed false. The malformed line below is what
    // turns it true.
    EXPECT_FALSE(writer.malformed());

    writer.Write(finding(2, "two"));
    EXPECT_EQ(writer.EndLine(7), out.size()) << "a line whose findings all stand before the column";
    writer.Write(LineError(3, 0, Hazard::kMalformedLine, "no call"));
    writer.EndLine();
    EXPECT_TRUE(writer.malformed());
}

}  // namespace
}  // namespace brimsel::report
