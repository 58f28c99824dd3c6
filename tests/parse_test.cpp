// Every kind's parsers, by the rules and by the plain-shape reader, over one table of texts each.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "addin/addin.h"
#include "option/option.h"
#include "shared/parse_status.h"
#include "system/system.h"
#include "text/byte_scan.h"
#include "text/byte_set.h"

namespace brimsel {

// Runs the system, option and add-in parsers over one table of texts for each kind, once by the
// rules and once with marks made beforehand. A kind struct bundles its record type, both parse
// calls, a start record, a field visitor and its rows, and ExpectTable drives any of them through
// that common shape. Fields start from a visible value, so a table can also state that a parse
// leaves a field alone. PrintTo stands outside the unnamed namespace, in the namespace of
// ParseStatus, where GoogleTest finds it by argument-dependent lookup.
void PrintTo(ParseStatus status, std::ostream* out) { *out << "ParseStatus " << static_cast<int>(status); }

namespace {

// Every text field starts as this, so that a field still holding it is one the parse did not assign.
constexpr std::string_view kUnset = "<unset>";

// Marks every delimiter of every kind; which bytes a kind allows is its check's business, not the parser's.
constexpr ByteSet kDelimiters("&=- ");

// A text and what a record that starts unset holds after it is read.
template <typename Record>
struct Row {
    // The constructor chosen tells what is checked: a record alone means the text must be read, a
    // status alone leaves the fields unchecked, and both together check the fields of a malformed
    // text as well.
    Row(std::string_view t, const Record& r) : text(t), status(ParseStatus::kRead), record(r) {}
    Row(std::string_view t, ParseStatus s) : text(t), status(s) {}
    Row(std::string_view t, ParseStatus s, const Record& r) : text(t), status(s), record(r) {}

    // A view only, so row texts must outlive the table; string literals do.
    std::string_view text;
    ParseStatus status;
    // None for a malformed text whose partly filled record nobody reads.
    std::optional<Record> record;
};

// Describes the system kind to ExpectTable. Its texts have the form "NAME VERSION&NAME VERSION",
// cut at '&' first and then at spaces.
struct SystemKind {
    using Record = SystemRecord;
    static constexpr std::string_view kName = "SYSTEM";

    static ParseStatus Rules(Record& record, std::string_view text) { return ParseSystemText(record, text); }
    static ParseStatus Plain(Record& record, std::string_view text) {
        // The bytes after kDelimiters are the ones marked, here only the two this kind cuts at.
        // Just the marks are taken from the result; nothing else MarkText returns is looked at.
        const SystemMarks marks = MarkText<kDelimiters, '&', ' '>(text).marks;
        return ParseSystemText(record, text, marks);
    }
    // This kind has no flag, but it takes the argument so that ExpectTable can call Unset alike
    // for every kind.
    static Record Unset(bool) { return {kUnset, kUnset, kUnset, kUnset}; }
    template <typename F>
    static void ForEachField(const Record& got, const Record& expected, F f) {
        // The fourth argument is the field's start value, which ExpectTable uses to word a
        // failure. A field added to the record must be added here too, or no row checks it.
        f("name", got.name, expected.name, kUnset);
        f("version", got.version, expected.version, kUnset);
        f("requiredName", got.requiredName, expected.requiredName, kUnset);
        f("requiredVersion", got.requiredVersion, expected.requiredVersion, kUnset);
    }

    static std::vector<Row<Record>> Rows() {
        // A part with one piece gives a version and leaves its name alone: "1.2.0" keeps the unset
        // name. Without a requirement, requiredName becomes empty and requiredVersion "0". In
        // "CORE 1.2.0&&BASE 1.1.0" the requirement is the empty piece between the ampersands, so
        // its version is empty and BASE is not read. The main part answers first here: " & " has
        // only spaces on both sides and gives kMainOnlySpaces.
        return {
            {"CORE 1.2.0", {"CORE", "1.2.0", "", "0"}},
            {"1.2.0", {kUnset, "1.2.0", "", "0"}},
            {"CORE 1.2.0&BASE 1.1.0", {"CORE", "1.2.0", "BASE", "1.1.0"}},
            {"CORE 1.2.0&1.1.0", {"CORE", "1.2.0", kUnset, "1.1.0"}},
            {"CORE 1.2.0&BASE", {"CORE", "1.2.0", kUnset, "BASE"}},
            {"CORE 1.2.0&", {"CORE", "1.2.0", "", "0"}},
            {"CORE 1.2.0&&", {"CORE", "1.2.0", "", "0"}},
            {"CORE 1.2.0&&BASE 1.1.0", {"CORE", "1.2.0", kUnset, ""}},
            {"&CORE 1.2.0", {kUnset, "", "CORE", "1.2.0"}},
            {"CORE 1.2 X&BASE 1.0 Y&Z 9", {"CORE", "1.2", "BASE", "1.0"}},
            {"CORE  1.2", {"CORE", "", "", "0"}},
            {" 1.2", {"", "1.2", "", "0"}},
            {"CORE 1.2.0 ", {"CORE", "1.2.0", "", "0"}},
            {"CORE 1.2.0& BASE 1.1.0", {"CORE", "1.2.0", "", "BASE"}},
            {"CORE-A V1=2", {"CORE-A", "V1=2", "", "0"}},
            {"", {kUnset, "", "", "0"}},
            {"&", ParseStatus::kOnlyAmpersands},
            {"&&", ParseStatus::kOnlyAmpersands},
            {" ", ParseStatus::kMainOnlySpaces},
            {"  ", ParseStatus::kMainOnlySpaces},
            {"CORE 1.2.0& ", ParseStatus::kRequirementOnlySpaces},
            {" & ", ParseStatus::kMainOnlySpaces},
            {"  &1.0", ParseStatus::kMainOnlySpaces},
        };
    }
};

// Describes the option kind, the only one with a state word and a flag, and so the only one for
// which the start flag matters.
struct OptionKind {
    using Record = OptionRecord;
    static constexpr std::string_view kName = "OPTION";

    static ParseStatus Rules(Record& record, std::string_view text) { return ParseOptionText(record, text); }
    static ParseStatus Plain(Record& record, std::string_view text) {
        // Four bytes are marked here, since an option is also cut at '=' and '-'.
        const OptionMarks marks = MarkText<kDelimiters, '&', ' ', '=', '-'>(text).marks;
        return ParseOptionText(record, text, marks);
    }
    // The flag starts as `flag`: a table is read from both, so that a flag the parse did not assign shows.
    static Record Unset(bool flag) { return {kUnset, kUnset, kUnset, flag, kUnset, kUnset}; }
    template <typename F>
    static void ForEachField(const Record& got, const Record& expected, F f) {
        f("name", got.name, expected.name, kUnset);
        f("version", got.version, expected.version, kUnset);
        f("state", got.state, expected.state, kUnset);
        // The flag has no spare value to stand for unset, so an empty optional is passed instead.
        // It equals neither true nor false, and a wrong flag is therefore reported as one the
        // rules assign.
        f("isOn", got.isOn, expected.isOn, std::optional<bool>());
        f("requiredName", got.requiredName, expected.requiredName, kUnset);
        f("requiredVersion", got.requiredVersion, expected.requiredVersion, kUnset);
    }

    static std::vector<Row<Record>> Rows() {
        // Missing parts have defaults: "OPTA" alone gives version "0" and state ON. The state
        // keeps the word as written, so "on" is stored but leaves the flag false. A requirement of
        // one piece, as in "OPTA-1.20&2.00", leaves requiredName unset, while no requirement at
        // all empties it. Spaces do not cut the head: "OPT A-1.20" has the name "OPT A".
        return {
            {"OPTA-1.20=ON&CORE 2.00", {"OPTA", "1.20", "ON", true, "CORE", "2.00"}},
            {"OPTA-1.20=OFF&CORE 2.00", {"OPTA", "1.20", "OFF", false, "CORE", "2.00"}},
            {"OPTA-1.20", {"OPTA", "1.20", "ON", true, "", "0"}},
            {"OPTA", {"OPTA", "0", "ON", true, "", "0"}},
            {"OPTA-", {"OPTA", "0", "ON", true, "", "0"}},
            {"OPTA--", {"OPTA", "0", "ON", true, "", "0"}},
            {"OPTA-=", {"OPTA", "0", "ON", true, "", "0"}},
            {"OPTA=OFF", {"OPTA", "0", "OFF", false, "", "0"}},
            {"OPTA=on", {"OPTA", "0", "on", false, "", "0"}},
            {"OPTA==ON", {"OPTA", "0", "", false, "", "0"}},
            {"OPTA-1.20-3", {"OPTA", "1.20", "ON", true, "", "0"}},
            {"OPTA-1.20=", {"OPTA", "1.20", "ON", true, "", "0"}},
            {"OPTA-1.20=on", {"OPTA", "1.20", "on", false, "", "0"}},
            {"OPTA-1.20= ON", {"OPTA", "1.20", " ON", false, "", "0"}},
            {"OPTA-1.20=ONE", {"OPTA", "1.20", "ONE", false, "", "0"}},
            {"OPTA-1.20==ON", {"OPTA", "1.20", "", false, "", "0"}},
            {"OPTA-1.20=ON=OFF", {"OPTA", "1.20", "ON", true, "", "0"}},
            {"OPT A-1.20", {"OPT A", "1.20", "ON", true, "", "0"}},
            {"OPTA-1.20 =ON", {"OPTA", "1.20 ", "ON", true, "", "0"}},
            {"OPTA-1.20&2.00", {"OPTA", "1.20", "ON", true, kUnset, "2.00"}},
            {"OPTA-1.20& 2.00", {"OPTA", "1.20", "ON", true, "", "2.00"}},
            {"OPTA-1.20&CORE", {"OPTA", "1.20", "ON", true, kUnset, "CORE"}},
            {"OPTA-1.20&CORE  2.00", {"OPTA", "1.20", "ON", true, "CORE", ""}},
            {"OPTA-1.20&", {"OPTA", "1.20", "ON", true, "", "0"}},
            {"OPTA-1.20&&CORE 2.00", {"OPTA", "1.20", "ON", true, kUnset, ""}},
            {"OPTA-1.20&CORE 2.00 X&Y 9", {"OPTA", "1.20", "ON", true, "CORE", "2.00"}},
            {"&CORE 2.00", {"", "0", "ON", true, "CORE", "2.00"}},
            {"=OFF&CORE 2.00", {"", "0", "OFF", false, "CORE", "2.00"}},
            {"==ON", {"", "0", "", false, "", "0"}},
            {"", {"", "0", "ON", true, "", "0"}},
            // A name or version piece that is present but empty.
            {"-1.20", ParseStatus::kEmptyName},
            {"OPTA--1.20", ParseStatus::kEmptyVersion},
            {"-1.20=ON&CORE 2.00", ParseStatus::kEmptyName},
            {"--1", ParseStatus::kEmptyName},
            {"&", ParseStatus::kOnlyAmpersands},
            {"&&", ParseStatus::kOnlyAmpersands},
            {"=", ParseStatus::kMainOnlyEquals},
            {"=&CORE 2.00", ParseStatus::kMainOnlyEquals},
            {"-", ParseStatus::kHeadOnlyDashes},
            {"--=ON", ParseStatus::kHeadOnlyDashes},
            // The requirement is read first, so its spaces answer before a malformed head does.
            {"OPTA-1.20& ", ParseStatus::kRequirementOnlySpaces},
            {"-1.20& ", ParseStatus::kRequirementOnlySpaces},
        };
    }
};

// Describes the add-in kind, whose head is cut at '-' and whose requirement is cut at a space.
struct AddinKind {
    using Record = AddinRecord;
    static constexpr std::string_view kName = "ADD-IN";

    static ParseStatus Rules(Record& record, std::string_view text) { return ParseAddinText(record, text); }
    static ParseStatus Plain(Record& record, std::string_view text) {
        // '=' is in kDelimiters but is not marked, since this kind does not cut at it.
        const AddinMarks marks = MarkText<kDelimiters, '&', ' ', '-'>(text).marks;
        return ParseAddinText(record, text, marks);
    }
    static Record Unset(bool) { return {kUnset, kUnset, kUnset, kUnset}; }
    template <typename F>
    static void ForEachField(const Record& got, const Record& expected, F f) {
        f("name", got.name, expected.name, kUnset);
        f("version", got.version, expected.version, kUnset);
        f("requiredName", got.requiredName, expected.requiredName, kUnset);
        f("requiredVersion", got.requiredVersion, expected.requiredVersion, kUnset);
    }

    static std::vector<Row<Record>> Rows() {
        // Name and version are filled as a pair: "Foo" and "Foo-" have no version piece, so the
        // name comes out empty as well and the version is "0". An option reads the same shape as a
        // name with a default version. Pieces after the second are ignored, as in "Foo-1.0-2", and
        // spaces around a version stay in it, as in "Foo- 1.0 &Base 3".
        return {
            {"Foo-1.0&Base 3", {"Foo", "1.0", "Base", "3"}},
            {"Foo-1.0", {"Foo", "1.0", "", "0"}},
            {"My Tool-2.10", {"My Tool", "2.10", "", "0"}},
            {"Foo-1.0-2", {"Foo", "1.0", "", "0"}},
            {"Foo-1.0&3", {"Foo", "1.0", kUnset, "3"}},
            {"Foo-1.0&Base", {"Foo", "1.0", kUnset, "Base"}},
            {"Foo-1.0&", {"Foo", "1.0", "", "0"}},
            {"Foo-1.0&&", {"Foo", "1.0", "", "0"}},
            {"Foo-1.0&&Base 3", {"Foo", "1.0", kUnset, ""}},
            {"Foo-1.0&Base 3&x", {"Foo", "1.0", "Base", "3"}},
            {"Foo-1.0&Base 3 x", {"Foo", "1.0", "Base", "3"}},
            {"Foo-1.0&Base  3", {"Foo", "1.0", "Base", ""}},
            {"Foo-1.0& Base 3", {"Foo", "1.0", "", "Base"}},
            {"Foo", {"", "0", "", "0"}},
            {"Foo-", {"", "0", "", "0"}},
            {"Foo-&Base 3", {"", "0", "Base", "3"}},
            {"&Foo", {"", "0", kUnset, "Foo"}},
            {"-", {"", "0", "", "0"}},
            {"", {"", "0", "", "0"}},
            {"Foo- 1.0 &Base 3", {"Foo", " 1.0 ", "Base", "3"}},
            // An empty name or version piece: the requirement and the emptied pair are assigned before it answers.
            {"-1.0", ParseStatus::kEmptyName, {"", "", "", "0"}},
            {"Foo--1.0", ParseStatus::kEmptyVersion, {"", "", "", "0"}},
            {"-1.0&Base 3", ParseStatus::kEmptyName, {"", "", "Base", "3"}},
            {"&", ParseStatus::kOnlyAmpersands},
            {"&&", ParseStatus::kOnlyAmpersands},
            {"Foo-1.0& ", ParseStatus::kRequirementOnlySpaces},
            {"-1.0&  ", ParseStatus::kRequirementOnlySpaces},
        };
    }
};

// Reads every row of the kind's table into a record that starts unset, by one of the kind's parsers.
template <typename Kind, typename Parse>
void ExpectTable(Parse parse) {
    // The table is built anew by this call, and the loop keeps it alive until the last row is
    // done.
    for (const Row<typename Kind::Record>& row : Kind::Rows()) {
        // If the parse forgets to assign the flag, one of the two starting values differs from the
        // expected one and the row fails. Starting from one value alone, a row that expects that
        // value would pass by chance.
        for (const bool flag : {false, true}) {
            SCOPED_TRACE(testing::Message() << Kind::kName << " text [" << row.text << "], flag from " << flag);
            typename Kind::Record record = Kind::Unset(flag);
            // A wrong status does not end the row, so the fields are still compared and show how
            // far the parse went.
            EXPECT_EQ(parse(record, row.text), row.status);
            // Rows built from a status alone carry no record to compare with.
            if (!row.record) continue;
            Kind::ForEachField(record, *row.record,
                               [](std::string_view field, const auto& got, const auto& expected, const auto& unset) {
                                   // The unset value serves the message only. If the row expects
                                   // the start value, a difference means the parse wrote a field
                                   // it should have left; otherwise it wrote the wrong value or
                                   // none.
                                   EXPECT_EQ(got, expected)
                                       << field
                                       << (expected == unset ? " is not the rules' to assign: it keeps its start value"
                                                             : " as the rules assign it");
                               });
        }
    }
}

// An empty fixture: it only gives the typed tests a type parameter, the kind.
template <typename Kind>
class ParseTest : public testing::Test {};

// The kind's keyword without its "-", which a test filter takes for the start of its negative patterns.
struct KindName {
    // GoogleTest calls this with the type's index, which is not needed since the keyword is
    // already unique; "ADD-IN" becomes "ADDIN".
    template <typename Kind>
    static std::string GetName(int) {
        std::string name;
        for (const char c : Kind::kName)
            if (c != '-') name += c;
        return name;
    }
};

using Kinds = testing::Types<SystemKind, OptionKind, AddinKind>;
// Must come before the typed tests below. The third argument names each instance by keyword
// instead of by its number in Kinds.
TYPED_TEST_SUITE(ParseTest, Kinds, KindName);

// Kind is given outright and Parse is deduced from the function pointer, so both tests share one
// ExpectTable.
TYPED_TEST(ParseTest, RulesReadTheTable) { ExpectTable<TypeParam>(&TypeParam::Rules); }

// The reader cuts a plain text straight off its marks and declines any other to the rules; either way the same.
TYPED_TEST(ParseTest, PlainReaderReadsTheTableAsTheRulesDo) { ExpectTable<TypeParam>(&TypeParam::Plain); }

TEST(AddinParseTest, AReusedRecordKeepsItsRequiredName) {
    // Both functions have the same signature, so their pointers fit one list and can be compared
    // below to name the parser in the trace.
    for (const auto parse : {&AddinKind::Rules, &AddinKind::Plain}) {
        SCOPED_TRACE(parse == &AddinKind::Rules ? "rules" : "plain reader");
        // Declared inside the loop, so that the second parser does not start from what the first
        // one left.
        AddinRecord record;
        ASSERT_EQ(parse(record, "Foo-1.0&Base 3"), ParseStatus::kRead);
        // The requirement "5" is a single piece, hence a version with no name. The parse sets
        // requiredVersion to "5" and does not touch requiredName, which still holds "Base" from
        // the text before. A caller that reuses a record must expect this mix of two texts.
        ASSERT_EQ(parse(record, "Bar-2.0&5"), ParseStatus::kRead);
        EXPECT_EQ(record.name, "Bar");
        EXPECT_EQ(record.version, "2.0");
        EXPECT_EQ(record.requiredName, "Base");
        EXPECT_EQ(record.requiredVersion, "5");
    }
}

}  // namespace
}  // namespace brimsel
