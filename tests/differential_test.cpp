// Whole calls answered alike by the library, traced and untraced, by the shipped library, and by the reference
// reading of the rules.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "case_file_fixture.h"
#include "report/call/call_record.h"
#include "brimsel.h"
#include "entry/judge.h"
#include "reference/reference.h"
#include "shared/trace_read.h"
#include "text/split_text.h"
#include "support/long_texts.h"
#include "bound_library.h"

namespace brimsel {
namespace {

// A text in a heap block of exactly its size, so that a read past its zero is caught by the sanitizers.
class ExactText {
public:
    // A null text leaves bytes_ empty, so get() passes a null pointer on to the call under test.
    // Otherwise the block takes size() + 1 bytes, the last for the zero that ends c_str(): "A1"
    // gets three bytes, and a read of a fourth leaves the block.
    explicit ExactText(const std::string* text) {
        if (text == nullptr) return;
        bytes_ = std::make_unique<char[]>(text->size() + 1);
        std::memcpy(bytes_.get(), text->c_str(), text->size() + 1);
    }
    // The pointer holds only while this object lives, so the object must outlast every call made
    // with it.
    const char* get() const { return bytes_.get(); }

private:
    std::unique_ptr<char[]> bytes_;
};

// The backslash is escaped along with the unprintable bytes, so a \x in the result always starts
// an escape. A null text is shown without brackets, which tells it from an empty one, shown as [].
std::string Show(const std::string* text) {
    if (text == nullptr) return "(null)";
    std::string shown = "[";
    for (const char byte : *text) {
        // Plain char may be signed, and 0xE9 would then be negative and index kHex before its
        // start. As unsigned it splits into 14 and 9, the digits E and 9.
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x20 && value < 0x7F && byte != '\\') {
            shown += byte;
        } else {
            constexpr char kHex[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += kHex[value >> 4];
            shown += kHex[value & 0xF];
        }
    }
    return shown + "]";
}

// The shared library as it ships, built without the trace.
brimsel_bench::VersioncheckFunction Shipped() {
    // The lambda runs once, on the first call. A failed binding is therefore reported once, and
    // the null it leaves is returned from then on.
    static const brimsel_bench::VersioncheckFunction shipped = [] {
        std::string why;
        const auto bound = brimsel_bench::BindVersioncheck(why);
        if (bound == nullptr) ADD_FAILURE() << why;
        return bound;
    }();
    return shipped;
}

// Counts the calls on which the four answers differ, reporting the first few in full.
class Agreement {
public:
    // Takes pointers so that a null text can be told from an empty one. The call is answered by
    // the reference first, and the other answers are measured against that; the traced run must
    // also leave a record that agrees with its own answer, with the cut at "&" and with the reused
    // report.
    void Check(const std::string* candidate, const std::string* installed, const std::string* kind) {
        const ExactText c(candidate), i(installed), k(kind);
        const int expected = reference::Versioncheck(c.get(), i.get(), k.get());
        const int untraced = Versioncheck(c.get(), i.get(), k.get());
        // Without a bound library the expected answer stands in, so the one failure from Shipped()
        // is not repeated for every call.
        const int shipped = shipped_ == nullptr ? expected : shipped_(c.get(), i.get(), k.get());
        report::CallRecord record;
        const int traced = Judge(c.get(), i.get(), k.get(), &record);
        ++calls_;
        // The record ends in the one answer it holds, the call's own.
        const TracedAnswer* answer = std::get_if<TracedAnswer>(record.steps().empty() ? nullptr : &record.steps().back());
        // get_if gives null both for an empty record and for a last step of another type.
        // Comparing the pointers shows that answer() finds this very step and not another one with
        // equal contents.
        const bool recorded = answer != nullptr && answer->result == traced && record.answer() == answer;
        const bool parts = PartsAsCut(record);
        const bool reported = SameAsRecord(c.get(), i.get(), k.get(), record);
        if (untraced == expected && traced == expected && shipped == expected && recorded && parts && reported) return;
        // The count goes up before the test, so mismatches 1 to 10 are printed and later ones are
        // only counted. Without the limit, one wrong rule could print a message for each of
        // several hundred thousand calls.
        if (++mismatches_ <= 10)
            ADD_FAILURE() << Show(candidate) << " " << Show(installed) << " " << Show(kind) << ": reference "
                          << expected << ", Versioncheck " << untraced << ", traced " << traced << ", shipped " << shipped
                          << (recorded ? "" : ", and the record does not end in that answer")
                          << (parts ? "" : ", and a text read shows other \"&\" parts than the cut of the rules")
                          << (reported ? "" : ", and the report keeps another answer or deciding entry than the record");
    }
    void Check(const std::string& candidate, const std::string& installed, const std::string& kind) {
        Check(&candidate, &installed, &kind);
    }
    // Runs when the test body ends, so a test gets its total without asking for it. It is an
    // EXPECT because a fatal assertion returns from its function, which GoogleTest does not allow
    // in a destructor.
    ~Agreement() { EXPECT_EQ(mismatches_, 0u) << "of " << calls_ << " calls"; }

private:
    // The report, reused from call to call as lint uses it, keeps the answer and the deciding entry that the
    // record holds: each is written where the report keeps it.
    bool SameAsRecord(const char* candidate, const char* installed, const char* kind, const report::CallRecord& record) {
        // The record is new for each call but report_ is not, so anything it kept from the call
        // before shows up as a difference.
        const int result = report_.Judge(candidate, installed, kind);
        const TracedAnswer* kept = report_.answer();
        const TracedAnswer* recorded = record.answer();
        // One side null and the other set is a disagreement. Past this line both are null or both
        // are set, so testing kept alone is enough before reading through recorded.
        if ((kept == nullptr) != (recorded == nullptr)) return false;
        if (kept != nullptr && (kept->result != result || kept->result != recorded->result || kept->rule != recorded->rule ||
                                kept->entry != recorded->entry || kept->candidateValue != recorded->candidateValue ||
                                kept->heldValue != recorded->heldValue))
            return false;
        const TracedDecision* decided = report_.decision();
        const TracedDecision* decision = record.decision();
        // A call need not have a deciding entry: null on both sides agrees, and the fields are
        // compared only when both are set.
        if ((decided == nullptr) != (decision == nullptr)) return false;
        return decided == nullptr || (decided->entry == decision->entry && decided->text == decision->text &&
                                      decided->nameless == decision->nameless && decided->hidden == decision->hidden &&
                                      decided->hiddenFrom == decision->hiddenFrom);
    }

    // Each text read gives by PartsOf the "&" parts that every kind cuts, each at its place in the text, and holds
    // a required version read from the text exactly when it has a requirement part, which lint takes for its sign.
    static bool PartsAsCut(const report::CallRecord& record) {
        for (const report::TracedStep& step : record.steps()) {
            const TracedText* text = std::get_if<TracedText>(&step);
            // Steps of other types, and texts that were not read to the end with kRead, are passed
            // over.
            if (text == nullptr || text->status != ParseStatus::kRead) continue;
            const LeadingPieces<2> cut = FirstTwo(text->text, '&');
            // A piece the text does not have must carry the offset kDefault. A piece it has must
            // match in address, bytes and distance from the start, because equal bytes alone could
            // come from the wrong place: in "A&A" both parts read "A", and only the offsets 0 and
            // 2 tell them apart.
            const auto same = [&](const TracedField& field, std::size_t piece) {
                if (piece >= cut.count) return field.offset == TracedField::kDefault;
                return field.value.data() == cut.piece[piece].data() && field.value == cut.piece[piece] &&
                       field.offset == static_cast<std::size_t>(cut.piece[piece].data() - text->text.data());
            };
            const TracedParts parts = PartsOf(*text);
            if (!same(parts.main, 0) || !same(parts.requirement, 1)) return false;
            // Comparing two truth values tests both directions: a second part without a required
            // version fails, and so does a required version without a second part.
            if ((text->requiredVersion.offset != TracedField::kDefault) != (cut.count >= 2)) return false;
        }
        return true;
    }

    report::CallReport report_;
    brimsel_bench::VersioncheckFunction shipped_ = Shipped();
    std::size_t calls_ = 0;
    std::size_t mismatches_ = 0;
};

// Every text of at most `longest` symbols, each symbol one or more bytes.
std::vector<std::string> AllTextsUpTo(const std::vector<std::string>& symbols, std::size_t longest) {
    std::vector<std::string> texts{""};
    std::size_t from = 0;
    for (std::size_t length = 1; length <= longest; ++length) {
        // The end is fixed before the loop appends, so a round extends only the texts of the
        // previous length. The loop goes by index because push_back may move the whole vector.
        // Five symbols and a longest of 4 give 1 + 5 + 25 + 125 + 625 = 781 texts, the empty one
        // included.
        const std::size_t to = texts.size();
        for (std::size_t t = from; t < to; ++t)
            for (const std::string& symbol : symbols) texts.push_back(texts[t] + symbol);
        from = to;
    }
    return texts;
}

// The longest lengths count symbols, not bytes, so with "ON" as a symbol a text of 3 symbols can
// have 6 bytes. A row costs the product of its two text counts, so one more symbol or one more
// length multiplies the run time.
struct Alphabet {
    const char* keyword;
    std::vector<std::string> candidateSymbols;
    std::size_t candidateLongest;
    std::vector<std::string> installedSymbols;
    std::size_t installedLongest;
};

// Each kind's delimiters, a letter, a digit and a byte outside its set ("ON" also, so that a state word can be on).
const Alphabet kAlphabets[] = {
    {"SYSTEM", {"&", " ", "A", "1", ","}, 4, {"&", " ", "A", "1", ","}, 4},
    {"SYSTEM_UPDATESCHECK", {"&", " ", "A", "1", ","}, 4, {"&", " ", "A", "1", ","}, 4},
    {"OPTION", {"&", "=", "-", " ", "A", "1", "_", "ON"}, 3, {",", "&", "=", "-", " ", "A", "1", "_", "ON"}, 3},
    {"OPTION_UPDATESCHECK", {"&", "=", "-", " ", "A", "1", "_", "ON"}, 3, {",", "&", "=", "-", " ", "A", "1", "_", "ON"}, 3},
    {"OPTION", {"&", "=", "-", "A", "1", "ON"}, 2, {",", "&", "=", "-", " ", "A", "1", "ON"}, 4},
    {"OPTION_UPDATESCHECK", {"&", "=", "-", "A", "1", "ON"}, 2, {",", "&", "=", "-", " ", "A", "1", "ON"}, 4},
    {"ADD-IN", {"&", "-", " ", "A", "1", "_"}, 3, {",", "&", "-", " ", "A", "1", "_"}, 4},
    {"ADD-IN_UPDATESCHECK", {"&", "-", " ", "A", "1", "_"}, 3, {",", "&", "-", " ", "A", "1", "_"}, 4},
};

// GoogleTest finds this function through the argument's namespace and uses it to print the
// parameter, which it would otherwise show as raw bytes.
void PrintTo(const Alphabet& alphabet, std::ostream* out) {
    *out << alphabet.keyword << ", candidates up to " << alphabet.candidateLongest << " symbols, installed texts up to "
         << alphabet.installedLongest;
}

class ExhaustiveTest : public testing::TestWithParam<Alphabet> {};

// Pairs each candidate with each installed text. The first row makes 781 * 781 = 609,961 checks,
// the first OPTION row 585 * 820 = 479,700.
TEST_P(ExhaustiveTest, EveryShortCallAgreesWithTheRules) {
    const Alphabet& alphabet = GetParam();
    const std::vector<std::string> candidates = AllTextsUpTo(alphabet.candidateSymbols, alphabet.candidateLongest);
    const std::vector<std::string> installeds = AllTextsUpTo(alphabet.installedSymbols, alphabet.installedLongest);
    const std::string kind = alphabet.keyword;
    Agreement agreement;
    for (const std::string& candidate : candidates)
        for (const std::string& installed : installeds) agreement.Check(candidate, installed, kind);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExhaustiveTest, testing::ValuesIn(kAlphabets),
                         [](const testing::TestParamInfo<Alphabet>& info) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter name, so "ADD-IN" becomes "ADD_IN".
                             std::string name = info.param.keyword;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             // The index keeps the names unique, as a keyword may have two rows:
                             // OPTION gives OPTION_2 and OPTION_4.
                             return name + "_" + std::to_string(info.index);
                         });

// A list judged whole, then with a byte outside the set put into each entry in turn and into the candidate.
void CheckListAndEachEntrySpoilt(Agreement& agreement, LongTexts& texts, const std::string& candidate,
                                 const std::vector<std::string>& entries, const std::string& kind) {
    agreement.Check(candidate, texts.Join(entries), kind);
    for (std::size_t spoilt = 0; spoilt < entries.size(); ++spoilt) {
        // Starts from the unspoilt entries each time, so exactly one entry differs. A list of n
        // entries takes n + 2 checks in all.
        std::vector<std::string> changed = entries;
        // The + 1 admits the place behind the last byte and leaves an empty entry one place, 0.
        changed[spoilt].insert(texts.Below(changed[spoilt].size() + 1), 1, texts.OneIn(2) ? '_' : '\xE9');
        agreement.Check(candidate, texts.Join(changed), kind);
    }
    std::string spoiltCandidate = candidate;
    // In a list the "," would only part two entries; in a candidate it is the byte outside the
    // set.
    spoiltCandidate.insert(texts.Below(candidate.size() + 1), 1, ',');
    agreement.Check(spoiltCandidate, texts.Join(entries), kind);
}

TEST(LongTextsTest, SystemCallsAgreeWithTheRules) {
    LongTexts texts(11);
    Agreement agreement;
    for (int round = 0; round < 10000; ++round) {
        texts.NewNames(false);
        const std::string candidate = texts.SystemText();
        const std::string installed = texts.SystemText();
        for (const char* kind : {"SYSTEM", "SYSTEM_UPDATESCHECK"}) {
            agreement.Check(candidate, installed, kind);
            std::string spoilt = installed;
            // Only the installed text is spoilt here. With two kinds and two checks each, the
            // 10000 rounds make 40,000 checks.
            spoilt.insert(texts.Below(spoilt.size() + 1), 1, texts.OneIn(2) ? ',' : '\x7F');
            agreement.Check(candidate, spoilt, kind);
        }
    }
}

TEST(LongTextsTest, OptionListsAgreeWithTheRules) {
    LongTexts texts(12);
    Agreement agreement;
    for (int round = 0; round < 1500; ++round) {
        texts.NewNames(true);
        const std::string candidate = texts.OptionText();
        const std::vector<std::string> entries = texts.Entries([&] { return texts.OptionText(); });
        // Both modes get the same candidate and entries, so a difference between them cannot come
        // from the texts.
        for (const char* kind : {"OPTION", "OPTION_UPDATESCHECK"})
            CheckListAndEachEntrySpoilt(agreement, texts, candidate, entries, kind);
    }
}

TEST(LongTextsTest, AddinListsAgreeWithTheRules) {
    LongTexts texts(13);
    Agreement agreement;
    for (int round = 0; round < 1500; ++round) {
        texts.NewNames(true);
        const std::string candidate = texts.AddinText();
        const std::vector<std::string> entries = texts.Entries([&] { return texts.AddinText(); });
        for (const char* kind : {"ADD-IN", "ADD-IN_UPDATESCHECK"})
            CheckListAndEachEntrySpoilt(agreement, texts, candidate, entries, kind);
    }
}

TEST(LongTextsTest, NullTextsAndOtherKindsAgreeWithTheRules) {
    LongTexts texts(14);
    Agreement agreement;
    // Three keywords and three texts that are none: one with a space behind it, one with a letter
    // too many, and the empty one.
    const std::string kinds[] = {"SYSTEM", "OPTION_UPDATESCHECK", "ADD-IN", "OPTION ", "ADD-IN_UPDATESCHECKS", ""};
    for (int round = 0; round < 2000; ++round) {
        texts.NewNames(false);
        // Empty texts are mixed in because null and empty are separate inputs. The candidate and
        // the installed text are also built by different makers, so at least one does not follow
        // the form of the kind.
        const std::string candidate = texts.OneIn(4) ? std::string() : texts.SystemText();
        const std::string installed = texts.OneIn(4) ? std::string() : texts.AddinText();
        const std::string& kind = kinds[texts.Below(std::size(kinds))];
        const std::string* maybeKind = texts.OneIn(5) ? nullptr : &kind;
        // These four checks cover each combination of null and given texts for the same kind,
        // which may itself be null.
        agreement.Check(nullptr, &installed, maybeKind);
        agreement.Check(&candidate, nullptr, maybeKind);
        agreement.Check(nullptr, nullptr, maybeKind);
        agreement.Check(&candidate, &installed, maybeKind);
    }
}

using ReferenceCases = testing_support::CaseFile;

// The case file's expected answers are those of the rules, not only those of the library.
TEST_F(ReferenceCases, TheRulesGiveEveryExpectedResult) {
    // An empty case file would let the loop below pass without testing anything.
    ASSERT_GT(set_.count, 0u);
    for (std::size_t i = 0; i < set_.count; ++i) {
        const brimsel_case& c = set_.cases[i];
        SCOPED_TRACE(Describe(c));
        EXPECT_EQ(reference::Versioncheck(c.candidate, c.installed, c.kind), c.expected);
    }
}

}  // namespace
}  // namespace brimsel
