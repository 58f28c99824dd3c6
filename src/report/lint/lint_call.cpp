// Linter: a traced call for each line, and the hazards that its report shows in the texts and fields the call
// read and the values it compared: the byte it refused, the entry that decided, and the fields that silently
// count 0 or drop a requirement. Each finding is placed by text, entry and offset, then in its line's columns.
#include "report/lint/lint_call.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>
#include <utility>

#include "report/catalogue/catalogue_lines.h"
#include "report/words/byte_shown.h"
#include "report/words/escapes.h"
#include "report/words/result_name.h"
#include "report/words/words.h"
#include "shared/trace_read.h"
#include "text/digit_value.h"
#include "text/line_scan.h"
#include "text/text_length.h"

namespace brimsel::report {
namespace {

// A stand-in installed text: in every kind's set, and read only after the candidate.
constexpr char kStandInInstalled[] = "0";

bool HasDigit(std::string_view text) noexcept {
    for (const char c : text)
        if (c >= '0' && c <= '9') return true;
    return false;
}

bool ReadsLikeOn(std::string_view state) noexcept {
    while (!state.empty() && state.front() == ' ') state.remove_prefix(1);
    while (!state.empty() && state.back() == ' ') state.remove_suffix(1);
    return state.size() == 2 && (state[0] | 0x20) == 'o' && (state[1] | 0x20) == 'n';
}

bool Given(const TracedField& field) noexcept { return field.offset != TracedField::kDefault; }

// What a call that reads the candidate answers, and what the call at hand answers without reading it, as
// {answer}.
struct NotReadWords {
    explicit NotReadWords(const NotRead& notRead_) noexcept
        : notRead(notRead_),
          mode("mode", notRead.mode),
          values{{"reading", ResultName(notRead.read)}, {"why", notRead.rule, &mode, 1}, {"result", ResultName(notRead.result)}},
          answer("answer", Step::kNotRead, values, 3) {}
    NotReadWords(const NotReadWords&) = delete;
    NotReadWords& operator=(const NotReadWords&) = delete;

    NotRead notRead;
    Value mode;
    Value values[3];
    Value answer;  // points to values, which point to mode
};

// Whether a finding of a candidate that the call at hand does not read says both answers in its words; each
// states the call's answer.
bool SaysBothAnswers(Hazard hazard) noexcept {
    return hazard != Hazard::kByteOutsideSet && hazard != Hazard::kMalformedText;
}

// "; " and both answers, after a finding's words.
void AppendBothAnswers(std::string& words, const NotReadWords& both) {
    words += "; ";
    AppendWord(words, Step::kNotRead, both.values, std::size(both.values));
}

void SayBothAnswers(Finding& finding, const NotRead& notRead) {
    if (SaysBothAnswers(finding.hazard)) AppendBothAnswers(finding.message, NotReadWords(notRead));
    finding.callAnswer = notRead.result;
}

// A line's findings from `from` on, in the order of their columns.
void SortByColumn(std::vector<Finding>& findings, std::size_t from) {
    if (findings.size() < from + 2) return;  // most lines: a stable sort would still take a buffer from the heap
    std::stable_sort(findings.begin() + static_cast<std::ptrdiff_t>(from), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.column < b.column; });
}

// "the candidate", "the installed text" or "installed entry N", as lint names a text, for {whose}: number is
// the entry's {n}, which must outlive the value.
Value LintWhose(TextRole role, const Value& number) noexcept {
    if (role == TextRole::kEntry) return Value("whose", Step::kInstalledEntry, &number, 1);
    return Value("whose", role);
}

FindingText WhereOf(TextRole role) noexcept {
    return role == TextRole::kCandidate ? FindingText::kCandidate : FindingText::kInstalled;
}

// The fields of a text that a call read and whose values it compared; a finding flags no other.
struct Use {
    bool name = false;
    bool version = false;
    bool requiredName = false;
    bool requiredVersion = false;
    bool state = false;
};
constexpr Use kEveryField{true, true, true, true, true};

// The rules that compare the candidate's version with the installed text's or the deciding entry's.
bool ComparesVersions(Rule rule) noexcept {
    switch (rule) {
        case Rule::kSystemNotNewer:
        case Rule::kSystemRequiredVersion:
        case Rule::kSystemNewer:
        case Rule::kOptionOffSameVersion:
        case Rule::kOptionOffOtherVersion:
        case Rule::kOptionNewerUpdateCheck:
        case Rule::kOptionNotNewerUpdateCheck:
        case Rule::kOptionNotNewer:
        case Rule::kOptionNewerRefused:
        case Rule::kAddinNotNewer:
        case Rule::kAddinNewerUpdateCheck:
        case Rule::kAddinNewer: return true;
        default: return false;
    }
}

// The SYSTEM rules, which answer once both texts have read.
bool IsSystemDecision(Rule rule) noexcept {
    return rule == Rule::kSystemRequiredName || rule == Rule::kSystemNotNewer ||
           rule == Rule::kSystemRequiredVersion || rule == Rule::kSystemNewer;
}

bool ComparesEntryRequirement(Requirement requirement) noexcept {
    return requirement == Requirement::kAboveEntry || requirement == Requirement::kMetByEntry;
}

// What the call used of the candidate, once it had read it.
Use CandidateUse(Family family, const CallReport& report, const TracedText& candidate) {
    const TracedAnswer& answer = *report.answer();
    Use use;
    if (family == Family::kSystem) {
        if (!IsSystemDecision(answer.rule)) return use;  // the installed text did not read
        use.version = answer.rule != Rule::kSystemRequiredName;
        use.requiredVersion = true;
        use.requiredName = candidate.requiredValue > 0;
        return use;
    }
    const TracedText* last = report.lastEntry();
    const std::size_t parsed = report.entriesRead() - (last != nullptr && last->status != ParseStatus::kRead ? 1 : 0);
    // The entry that refused by its required name was not compared by name.
    const std::size_t named = parsed - (answer.rule == Rule::kOptionRequiredName ? 1 : 0);
    use.name = named > 0;
    use.version = ComparesVersions(answer.rule);
    // OPTION tests the candidate's required value at every entry it reads.
    use.requiredVersion = answer.requirement != Requirement::kNotTested || (family == Family::kOption && parsed > 0);
    use.requiredName = family == Family::kOption && candidate.requiredValue > 0 && parsed > 0;
    use.state = family == Family::kOption && report.decision() != nullptr;
    return use;
}

// What SYSTEM used of its installed text: never its requirement.
Use InstalledUse(const CallReport& report, const TracedText* candidate) {
    const TracedAnswer& answer = *report.answer();
    Use use;
    if (!IsSystemDecision(answer.rule) || candidate == nullptr) return use;
    use.name = candidate->requiredValue > 0 && !candidate->requiredName.value.empty();
    use.version = answer.rule != Rule::kSystemRequiredName;
    return use;
}

// What a list kind used of the last entry it read: the deciding one, the one that refused by its required
// name, or the last of a list where none decides.
Use LastEntryUse(Family family, const CallReport& report, std::int32_t requiredValue) {
    const TracedAnswer& answer = *report.answer();
    Use use;
    use.requiredName = family == Family::kOption && requiredValue > 0;
    if (answer.rule == Rule::kOptionRequiredName) return use;
    use.name = true;
    use.requiredVersion = ComparesEntryRequirement(answer.requirement);
    if (report.decision() != nullptr) {
        use.version = ComparesVersions(answer.rule);
        use.state = family == Family::kOption;
    }
    return use;
}

// An entry that the walk read and went past: compared by name, and by required name in OPTION.
Use PassedEntryUse(Family family, std::int32_t requiredValue) {
    Use use;
    use.name = true;
    use.requiredName = family == Family::kOption && requiredValue > 0;
    return use;
}

// A call's findings as they are found, to a sink: each placed in its line's columns and, for a candidate that
// the call at hand does not read, saying both answers.
class CallFindings {
public:
    CallFindings(FindingSink& sink, const CallSpots& spots) noexcept : sink_(sink), spots_(spots) {}

    // A finding of a text at offset (an entry's in the whole list): its message's words go to the text returned,
    // then End closes it.
    std::string& Begin(FindingText where, std::size_t entry, std::size_t offset, Hazard hazard,
                       std::optional<int> answer = std::nullopt) {
        spot_ = where == FindingText::kCandidate   ? &spots_.candidate
                : where == FindingText::kInstalled ? &spots_.installed
                                                   : &spots_.kind;
        FoundAt at;
        at.line = spot_->line;
        at.column = ColumnOf(*spot_, offset);
        at.hazard = hazard;
        at.callAnswer = notRead_ != nullptr ? std::optional<int>(notRead_->result) : answer;
        at.text = where;
        at.entry = entry;
        at.offset = offset;
        hazard_ = hazard;
        words_ = &sink_.Begin(at);
        ++count_;
        return *words_;
    }

    void End() { Close(nullptr); }

    // With a note at noteOffset of the same text.
    void End(std::size_t noteOffset, Fix fix) {
        const FoundNote note{fix, ColumnOf(*spot_, noteOffset), noteOffset};
        Close(&note);
    }

    // From here on, the findings are of a candidate that the call at hand does not read.
    void SayBothAnswers(const NotReadWords& both) noexcept {
        both_ = &both;
        notRead_ = &both.notRead;
    }

    std::size_t count() const noexcept { return count_; }

private:
    void Close(const FoundNote* note) {
        if (both_ != nullptr && SaysBothAnswers(hazard_)) AppendBothAnswers(*words_, *both_);
        sink_.End(note);
    }

    FindingSink& sink_;
    const CallSpots& spots_;
    const TextSpot* spot_ = nullptr;  // of the finding begun
    std::string* words_ = nullptr;
    Hazard hazard_ = Hazard::kMalformedText;
    const NotReadWords* both_ = nullptr;
    const NotRead* notRead_ = nullptr;
    std::size_t count_ = 0;
};

// The hazards of one text that a call read, in the fields that it used.
class TextLint {
public:
    TextLint(const TracedText& text, CallFindings& found) noexcept : text_(text), found_(found) {}

    // Asked of every text read, and most have no hazard: inline where it is asked, it costs no frame.
    [[gnu::always_inline]] void Fields(Family family, const Use& use) {
        if (use.version) Capped(text_.version, text_.versionValue, Step::kVersionField);
        if (use.requiredVersion) Capped(text_.requiredVersion, text_.requiredValue, Step::kRequiredVersionField);
        if (text_.hasState && use.state) State();
        // SpaceForDash and Requirement are asked only of a text that might show their hazards, as few do.
        // Each test leads with what is rarely true of a text, so that most texts take one branch a hazard.
        if (!Given(text_.version) && family != Family::kSystem && (use.name || use.version)) SpaceForDash(family);
        if (text_.versionValue == 0 && Given(text_.version) && (use.name || use.version) && !HasDigit(text_.version.value))
            Version(family);
        // A text has a requirement part when its required version is read from one, not supplied by the rules.
        if (MayFlagRequirement() && Given(text_.requiredVersion) && (use.requiredName || use.requiredVersion))
            Requirement();
    }

private:
    // The byte at a field's offset: for an empty field, the delimiter that ended the piece before it.
    char ByteAt(const TracedField& field) const noexcept {
        return field.offset < text_.text.size() ? text_.text[field.offset] : '\0';
    }

    // A finding at offset of the text: its words go to the text returned, then End or Note closes it.
    std::string& Add(std::size_t offset, Hazard hazard) {
        return found_.Begin(WhereOf(text_.role), text_.role == TextRole::kEntry ? text_.entry : 0, text_.offset + offset,
                            hazard);
    }

    void Note(std::size_t offset, Fix fix) { found_.End(text_.offset + offset, fix); }

    // Asked of every version read, and true of few: the test stands inline, the finding apart.
    void Capped(const TracedField& field, std::int32_t value, Step which) {
        // Only a version read from the text reaches the cap: the rules supply none so high.
        if (value == kDigitValueMax && Given(field)) CappedFinding(field, which);
    }

    [[gnu::noinline]] void CappedFinding(const TracedField& field, Step which) {
        AppendWord(Add(field.offset, Hazard::kValueCap), Step::kLintField,
                   {Whose(), {"field", which},
                    {"hazard", Hazard::kValueCap, {Quoted("version", field.value), Number("cap", kDigitValueMax)}}});
        found_.End();
    }

    // Asked of every state word read: the tests stand inline, the findings apart.
    void State() {
        const TracedField& state = text_.state;
        if (!Given(state)) return;
        if (state.value.empty() && ByteAt(state) == '=')
            EqualsForState(state);
        else if (state.value != "ON" && ReadsLikeOn(state.value))
            StateNotOn(state);
    }

    [[gnu::noinline]] void EqualsForState(const TracedField& state) {
        AppendWord(Add(state.offset, Hazard::kRepeatedDelimiter), Hazard::kRepeatedDelimiter, {Whose(),
                                                              {"field", Step::kStateWord},
                                                              Quoted("delimiter", "="),
                                                              {"effect", Step::kReadsAsOff}});
        Note(state.offset, Fix::kRemoveEquals);
    }

    [[gnu::noinline]] void StateNotOn(const TracedField& state) {
        AppendWord(Add(state.offset, Hazard::kOptionState), Hazard::kOptionState, {Whose(), Quoted("state", state.value)});
        Note(state.offset, Fix::kWriteOn);
    }

    // A head that no "-" cut, and whose last word after a space holds digits: "Foo 1.0" for "Foo-1.0".
    void SpaceForDash(Family family) {
        if (Given(text_.version)) return;
        const TracedParts parts = PartsOf(text_);
        const TracedField& head = family == Family::kOption ? text_.name : parts.main;
        if (!Given(head)) return;
        const std::size_t space = head.value.rfind(' ');
        if (space == std::string_view::npos || !HasDigit(head.value.substr(space + 1))) return;
        AppendWord(Add(head.offset + space, Hazard::kSpaceForDash), Hazard::kSpaceForDash, {Whose(),
                                                          Quoted("part", parts.main.value),
                                                          Quoted("name", text_.name.value),
                                                          Quoted("version", text_.version.value)});
        Note(head.offset + space, Fix::kWriteDash);
    }

    // A stray space in a part cut at spaces: the empty token it makes, at the place of that space.
    std::optional<std::size_t> StraySpace(const TracedField& name, const TracedField& version) const noexcept {
        if (Given(name) && name.value.empty() && ByteAt(name) == ' ') return name.offset;
        if (Given(version) && version.value.empty() && ByteAt(version) == ' ') return version.offset;
        return std::nullopt;
    }

    void StraySpaceFinding(std::size_t at, Hazard hazard, const TracedField& part, const TracedField& name,
                           const TracedField& version, std::int32_t value) {
        AppendWord(Add(at, hazard), hazard, {Whose(),
                                           Quoted("part", part.value),
                                           Quoted("name", name.value),
                                           Quoted("version", version.value),
                                           Number("value", value)});
        Note(at, Fix::kRemoveSpace);
    }

    // effect: the words that follow "counts 0", if any.
    void WithoutDigit(const TracedField& field, Step which, const std::optional<Step>& effect) {
        AppendWord(Add(field.offset, Hazard::kVersionWithoutDigit), Hazard::kVersionWithoutDigit, {Whose(),
                                                                 {"field", which},
                                                                 Quoted("version", field.value),
                                                                 effect ? Value("effect", *effect) : Value("effect", "")});
        Note(field.offset, Fix::kWriteDigits);
    }

    // A version that counts 0 without a digit: SYSTEM cuts its main part at spaces, so a stray one may empty
    // the version or move the name into its place.
    void Version(Family family) {
        if (family == Family::kSystem) {
            if (const auto at = StraySpace(text_.name, text_.version)) {
                StraySpaceFinding(*at, Hazard::kVersionSpace, PartsOf(text_).main, text_.name, text_.version,
                                  text_.versionValue);
                return;
            }
        }
        WithoutDigit(text_.version, Step::kVersionField, std::nullopt);
    }

    // Each hazard of the requirement part has an empty word or a required version that counts 0.
    bool MayFlagRequirement() const noexcept {
        return text_.requiredName.value.empty() || text_.requiredVersion.value.empty() || text_.requiredValue == 0;
    }

    void Requirement() {
        const TracedField& name = text_.requiredName;
        const TracedField& version = text_.requiredVersion;
        if (const auto at = StraySpace(name, version)) {
            StraySpaceFinding(*at, Hazard::kRequirementSpace, PartsOf(text_).requirement, name, version,
                              text_.requiredValue);
            return;
        }
        const bool candidate = text_.role == TextRole::kCandidate;
        if (Given(version) && version.value.empty() && ByteAt(version) == '&') {
            AppendWord(Add(version.offset, Hazard::kRepeatedDelimiter), Hazard::kRepeatedDelimiter,
                                      {Whose(),
                                       {"field", Step::kRequirementPart},
                                       Quoted("delimiter", "&"),
                                       {"effect", candidate ? Step::kRequirementDropped : Step::kRequirementUnmet}});
            Note(version.offset, Fix::kRemoveAmpersand);
            return;
        }
        if (Given(version) && text_.requiredValue == 0 && !HasDigit(version.value))
            WithoutDigit(version, Step::kRequiredVersionField,
                         candidate ? Step::kNoRequirementTested : Step::kNoRequirementMet);
    }

    Value Whose() noexcept { return LintWhose(text_.role, entry_.emplace(Number("n", text_.entry))); }

    const TracedText& text_;
    CallFindings& found_;
    std::optional<Value> entry_;  // made only for a finding: most texts have none
};

// Where a malformed text is mended, and how: the offset in the text and the fix.
std::optional<std::pair<std::size_t, Fix>> MendOf(const TracedText& text) noexcept {
    const std::string_view bytes = text.text;
    const auto at = [&](char c) { return std::min(bytes.find(c), bytes.size()); };
    switch (text.status) {
        case ParseStatus::kRead: return std::nullopt;
        case ParseStatus::kEmptyName: return std::pair(at('-'), Fix::kWriteName);
        case ParseStatus::kEmptyVersion: return std::pair(at('-') + 1, Fix::kRemoveDash);
        case ParseStatus::kOnlyAmpersands: return std::pair(std::size_t{0}, Fix::kWriteNameAndVersion);
        case ParseStatus::kMainOnlySpaces: return std::pair(std::size_t{0}, Fix::kWriteNameAndVersion);
        case ParseStatus::kRequirementOnlySpaces: return std::pair(at('&'), Fix::kWriteRequirement);
        case ParseStatus::kMainOnlyEquals: return std::pair(at('='), Fix::kWriteHead);
        case ParseStatus::kHeadOnlyDashes: return std::pair(at('-'), Fix::kWriteName);
    }
    return std::nullopt;
}

// answer: what the call answers, as {answer}; stated, the answer when the finding states it.
void MalformedFinding(CallFindings& found, const TracedText& text, const Value& answer, std::optional<int> stated) {
    const Value entry = Number("n", text.entry);
    AppendWord(found.Begin(WhereOf(text.role), text.role == TextRole::kEntry ? text.entry : 0, text.offset,
                           Hazard::kMalformedText, stated),
               Hazard::kMalformedText, {LintWhose(text.role, entry), {"reason", text.status}, answer});
    if (const auto mend = MendOf(text))
        found.End(text.offset + mend->first, mend->second);
    else
        found.End();
}

void ByteFinding(CallFindings& found, const TracedAnswer& refused, Family family, const Value& answer,
                 std::optional<int> stated) {
    const Value entry = Number("n", 0);
    const Value familyValue("family", family);
    const bool list = refused.role == TextRole::kList || refused.role == TextRole::kEntry;
    AppendWord(found.Begin(WhereOf(refused.role), 0, refused.offset, Hazard::kByteOutsideSet, stated),
               Hazard::kByteOutsideSet,
               {{"whose", refused.role, &entry, 1},
                {"byte", ByteShown(static_cast<unsigned char>(refused.text[refused.offset]))},
                list ? Value("set", Step::kListSet, &familyValue, 1) : Value("set", family),
                answer});
    found.End();
}

// Each result a call gives, as {result}, and as {answer}: "the call answers RESULT_...", and "a call that reads
// it answers RESULT_..."; the last for a result of no name.
constexpr int kResults[] = {RESULT_APPLY, RESULT_SKIP, RESULT_NOT_APPLICABLE, RESULT_INVALID, 0};
constexpr auto kResultIndexes = std::make_index_sequence<std::size(kResults)>();

template <std::size_t... I>
constexpr std::array<Value, sizeof...(I)> ResultValues(std::index_sequence<I...>) noexcept {
    return {Value("result", ResultName(kResults[I]))...};
}
constexpr auto kResultWords = ResultValues(kResultIndexes);

// Each result's {answer} in the words of step, from kResultWords.
template <std::size_t... I>
constexpr std::array<Value, sizeof...(I)> AnswerValues(Step step, std::index_sequence<I...>) noexcept {
    return {Value("answer", step, &kResultWords[I], 1)...};
}
constexpr auto kCallAnswers = AnswerValues(Step::kCallAnswers, kResultIndexes);
constexpr auto kReadingAnswers = AnswerValues(Step::kReadingCallAnswers, kResultIndexes);

constexpr std::size_t ResultIndex(int result) noexcept {
    std::size_t i = 0;
    while (i + 1 < std::size(kResults) && kResults[i] != result) ++i;
    return i;
}

// Reads the entries of a list as the walk reaches them: each one that it went past is linted when the next
// arrives, so that a list of any length costs one entry; the last one read is left to the call's answer.
class EntryLint final : public StepReader {
public:
    explicit EntryLint(CallFindings& found) noexcept : found_(found) {}

    using StepReader::Step;
    void Step(const TracedKind& kind) noexcept override { family_ = kind.family; }
    void Step(const TracedText& text) noexcept override {
        if (text.role == TextRole::kCandidate) requiredValue_ = text.requiredValue;
        if (text.role != TextRole::kEntry) return;
        if (pending_ != nullptr) LintPassed();
        pending_ = &text;  // the report keeps it until the next entry has been read
    }

    bool failed() const noexcept { return failed_; }

private:
    // Apart, so that the texts with no entry behind them, most of those stepped through, cost no frame.
    [[gnu::noinline]] void LintPassed() noexcept {
#if __cpp_exceptions
        try {
            TextLint(*pending_, found_).Fields(family_, PassedEntryUse(family_, requiredValue_));
        } catch (...) {
            failed_ = true;
        }
#else
        // Built without exceptions, running out of memory ends the program.
        TextLint(*pending_, found_).Fields(family_, PassedEntryUse(family_, requiredValue_));
#endif
    }

    CallFindings& found_;
    Family family_ = Family::kSystem;
    std::int32_t requiredValue_ = 0;
    const TracedText* pending_ = nullptr;
    bool failed_ = false;
};

void MakeRelease(std::optional<MetRelease>& release, Family family, const TracedText& candidate, std::string_view text,
                 Place place, const std::optional<NotRead>& notRead) noexcept {
    release.emplace(family, candidate.name.value, candidate.version.value, candidate.versionValue, text, place,
                    Given(candidate.version) ? candidate.version.offset : 0, notRead);
}

// The candidate as read by a call that reads it: against a stand-in installed text, which every kind reads
// after the candidate. Its findings state its answer as that of a call that reads the candidate, and then the
// answer of the call at hand, when one is given, with why it does not read the candidate.
void ReadCandidate(const KindEntry& kind, std::string_view text, const std::optional<NotRead>& notRead, Place place,
                   FindingSink& findings, const CallSpots& spots, std::optional<MetRelease>& release) {
    CallFindings found(findings, spots);
    CallReport reading;
    // The keyword comes from the library's kind table, whose texts end in a zero.
    const int read = reading.Judge(text.data(), kStandInInstalled, kind.keyword.data());
    const TracedAnswer* answer = reading.answer();
    if (answer == nullptr) return;
    const auto lint = [&](const Value& answers, const std::optional<NotRead>& notReading) {
        const TracedText* candidate = reading.candidate();
        if (candidate == nullptr) {
            if (answer->rule == Rule::kByteOutside) ByteFinding(found, *answer, kind.family, answers, std::nullopt);
        } else if (candidate->status != ParseStatus::kRead) {
            MalformedFinding(found, *candidate, answers, std::nullopt);
        } else {
            TextLint(*candidate, found).Fields(kind.family, kEveryField);
            if (HasDigit(candidate->version.value))
                MakeRelease(release, kind.family, *candidate, text, place, notReading);
        }
    };
    if (!notRead) {
        lint(kReadingAnswers[ResultIndex(read)], std::nullopt);
        return;
    }
    NotRead notReading = *notRead;
    notReading.read = read;
    const NotReadWords both(notReading);
    found.SayBothAnswers(both);
    lint(both.answer, notReading);
}

constexpr std::uint8_t kNoKind = 0xFF;

// Each kind's place in the table by family and mode: lines come in every kind, which a search would guess ill.
constexpr std::array<std::uint8_t, std::size_t{kFamilyCount} * kModeCount> kKindAt = [] {
    std::array<std::uint8_t, std::size_t{kFamilyCount} * kModeCount> at{};
    at.fill(kNoKind);
    for (std::size_t i = 0; i < kKindTable.size(); ++i)
        at[static_cast<std::size_t>(kKindTable[i].family) * kModeCount + static_cast<std::size_t>(kKindTable[i].mode)] =
            static_cast<std::uint8_t>(i);
    return at;
}();

// The table's entry of a kind that the call matched, which it told by family and mode.
const KindEntry* KindOf(const TracedKind& kind) noexcept {
    const std::size_t at = static_cast<std::size_t>(kind.family) * kModeCount + static_cast<std::size_t>(kind.mode);
    if (at >= kKindAt.size() || kKindAt[at] == kNoKind) return nullptr;
    return &kKindTable[kKindAt[at]];
}

[[noreturn]] void OutOfMemory() {
#if __cpp_exceptions
    throw std::bad_alloc();
#else
    __builtin_trap();
#endif
}

}  // namespace

std::uint64_t ColumnOf(const TextSpot& spot, std::size_t offset) noexcept {
    return spot.column + (spot.written.empty() ? offset : WrittenOffset(spot.written, offset));
}

LineFault CallLinter::BatchLine(char* line, std::size_t size, std::uint64_t number, std::size_t file,
                                FindingSink& findings, std::optional<MetRelease>& release) {
    release.reset();
    // Fields are decoded in place; with escapes, the line as written finds the columns.
    const bool escaped = std::memchr(line, '\\', size) != nullptr;
    if (escaped) written_.assign(line, size);
    BatchCall call;
    const LineFault fault = ReadBatchLineInFull(line, size, call);
    if (fault.why != nullptr) return fault;
    std::uint64_t column[kBatchFields] = {1, 1, 1};
    std::string_view as[kBatchFields];
    if (!escaped) {
        // Unescaped fields are decoded where they stand, and none is null, which takes "\N".
        column[1] = static_cast<std::uint64_t>(call.installed - line) + 1;
        column[2] = static_cast<std::uint64_t>(call.kind - line) + 1;
    } else {
        const std::string_view written = written_;
        std::size_t start = 0;
        for (std::size_t i = 0; i < kBatchFields; ++i) {
            const std::size_t tab = std::min(written.find('\t', start), written.size());
            column[i] = start + 1;
            as[i] = written.substr(start, tab - start);
            start = tab + 1;
        }
    }
    Measured(call, CallSpots{TextSpot{number, column[0], as[0]}, TextSpot{number, column[1], as[1]},
                             TextSpot{number, column[2], as[2]}},
             file, findings, release);
    return fault;
}

void CallLinter::PlainLine(char* line, std::size_t size, std::size_t firstTab, std::size_t secondTab,
                           std::uint64_t number, std::size_t file, FindingSink& findings,
                           std::optional<MetRelease>& release) {
    BatchCall call;
    CutPlainBatchLine(line, size, firstTab, secondTab, call);
    Measured(call, CallSpots{TextSpot{number, 1, {}}, TextSpot{number, firstTab + 2, {}}, TextSpot{number, secondTab + 2, {}}},
             file, findings, release);
}

bool CallLinter::KindLine(const KindEntry& kind, char* line, std::size_t size, std::uint64_t number, std::size_t file,
                          FindingSink& findings, std::optional<MetRelease>& release, std::size_t& zeroAt) {
    release.reset();
    if (const void* zero = std::memchr(line, '\0', size); zero != nullptr) {
        zeroAt = static_cast<std::size_t>(static_cast<const char*>(zero) - line);
        return false;
    }
    line[size] = '\0';
    const TextSpot spot{number, 1, {}};
    const CallSpots spots{spot, spot, spot};
    ReadCandidate(kind, std::string_view(line, size), std::nullopt, Place{file, number}, findings, spots, release);
    if (release) release->column = ColumnOf(spot, release->offset);
    return true;
}

void CallLinter::Call(const BatchCall& call, const CallSpots& spots, std::size_t file, FindingSink& findings,
                      std::optional<MetRelease>& release) {
    const auto length = [](const char* text) { return text == nullptr ? std::size_t{0} : TextLength(text); };
    BatchCall measured = call;
    measured.candidateSize = length(call.candidate);
    measured.installedSize = length(call.installed);
    Measured(measured, spots, file, findings, release);
}

void CallLinter::Measured(const BatchCall& call, const CallSpots& spots, std::size_t file, FindingSink& findings,
                          std::optional<MetRelease>& release) {
    release.reset();
    CallFindings found(findings, spots);
    EntryLint entries(found);
    CallReport& report = report_;
    report.Attach(&entries);
    const struct Detach {
        CallReport& report;
        ~Detach() { report.Attach(nullptr); }
    } detach{report};
    const int result = report.JudgeTexts(std::string_view(call.candidate, call.candidateSize),
                                         std::string_view(call.installed, call.installedSize), call.kind);
    if (entries.failed()) OutOfMemory();
    const TracedAnswer* answer = report.answer();
    if (answer == nullptr) return;
    // The call's answer in words, looked up only for the findings that state it.
    const auto answers = [result]() -> const Value& { return kCallAnswers[ResultIndex(result)]; };

    // The kind: the one the call matched, else refused by it, or not looked at, as both texts or the candidate
    // are empty.
    const TracedKind* matched = report.kind();
    const KindEntry* kind = matched != nullptr ? KindOf(*matched) : nullptr;
    if (kind == nullptr && call.kind != nullptr) kind = FindKind(call.kind);
    if (kind == nullptr) {
        const std::string_view keyword = call.kind == nullptr ? std::string_view() : std::string_view(call.kind);
        const Value notLookedAt[] = {{"why", answer->rule}, kResultWords[ResultIndex(result)]};
        AppendWord(found.Begin(FindingText::kKind, 0, 0, Hazard::kUnknownKind, result), Hazard::kUnknownKind,
                   {call.kind == nullptr ? Value("kind", Step::kNullKind) : Quoted("kind", keyword),
                    {"keywords", KindKeywords()},
                    answer->rule != Rule::kUnknownKind ? Value("answer", Step::kKindNotLookedAt, notLookedAt, 2)
                                                       : answers()});
        found.End();
        return;
    }
    const Family family = kind->family;

    // The texts the call read, each in the fields that it used; one that did not read is malformed.
    const TracedText* candidate = report.candidate();
    const bool candidateRead = candidate != nullptr && candidate->status == ParseStatus::kRead;
    const auto lintText = [&](const TracedText* text, auto use) {
        if (text == nullptr) return;
        if (text->status == ParseStatus::kRead) {
            TextLint(*text, found).Fields(family, use());
            return;
        }
        MalformedFinding(found, *text, answers(), result);
    };
    lintText(candidate, [&] { return CandidateUse(family, report, *candidate); });
    lintText(report.installed(), [&] { return InstalledUse(report, candidate); });
    lintText(report.lastEntry(),
             [&] { return LastEntryUse(family, report, candidateRead ? candidate->requiredValue : 0); });

    // The byte that the call refused.
    if (answer->rule == Rule::kByteOutside) ByteFinding(found, *answer, family, answers(), result);

    // The entry that decided, when it has no name: it hides every entry behind it.
    if (const TracedDecision* decision = report.decision(); decision != nullptr && decision->nameless) {
        const TracedText* entry = report.lastEntry();
        std::string& said = found.Begin(FindingText::kInstalled, decision->entry, entry == nullptr ? 0 : entry->offset,
                                        Hazard::kNamelessEntry);
        AppendWord(said, Step::kInstalledEntry, {Number("n", decision->entry)});
        said += ' ';
        AppendQuotedText(said, decision->text);
        said += ' ';
        AppendNamelessWords(said, decision->hidden);
        found.End();
    }

    // A candidate that this call did not read, as nothing is installed, is read as a call that reads it.
    const Place place{file, spots.candidate.line};
    if (candidate == nullptr && answer->rule == Rule::kNothingInstalled) {
        ReadCandidate(*kind, std::string_view(call.candidate, call.candidateSize),
                      NotRead{0, answer->rule, answer->mode, result}, place, findings, spots, release);
    } else if (candidateRead && (candidate->versionValue > 0 || HasDigit(candidate->version.value))) {
        // The candidate's release, for the history of its name; a version without a digit is flagged already.
        MakeRelease(release, family, *candidate, std::string_view(call.candidate, call.candidateSize), place,
                    std::nullopt);
    }
    if (release) release->column = ColumnOf(spots.candidate, release->offset);
}

namespace {

// The findings from `added` on, which filing the release added, placed at its version.
void PlaceAt(const MetRelease& release, std::vector<Finding>& findings, std::size_t added) {
    for (std::size_t i = added; i < findings.size(); ++i) {
        findings[i].line = release.place.line;
        findings[i].column = release.column;
        if (release.notRead) SayBothAnswers(findings[i], *release.notRead);
    }
}

}  // namespace

void PlaceAdded(const MetRelease& release, std::vector<Finding>& findings, std::size_t added,
                std::size_t lineFindings) {
    PlaceAt(release, findings, added);
    SortByColumn(findings, lineFindings);
}

void WriteAdded(const MetRelease& release, std::vector<Finding>& added, FindingWriter& writer) {
    PlaceAt(release, added, 0);
    for (const Finding& finding : added) writer.Write(finding);
}

LineFault Linter::BatchLine(char* line, std::size_t size, std::uint64_t number, std::size_t file,
                            std::vector<Finding>& findings) {
    const std::size_t before = findings.size();
    FindingList list(findings);
    const LineFault fault = calls_.Line(line, size, PlainTabsOf(line, size), number, file, list, release_);
    SortByColumn(findings, before);
    if (release_) FileRelease(history_, *release_, findings, before);
    return fault;
}

void Linter::Call(const BatchCall& call, const CallSpots& spots, std::size_t file, std::vector<Finding>& findings) {
    const std::size_t before = findings.size();
    FindingList list(findings);
    calls_.Call(call, spots, file, list, release_);
    if (release_) FileRelease(history_, *release_, findings, before);
}

bool Linter::KindLine(const KindEntry& kind, char* line, std::size_t size, std::uint64_t number, std::size_t file,
                      std::vector<Finding>& findings, std::size_t& zeroAt) {
    const std::size_t before = findings.size();
    FindingList list(findings);
    if (!calls_.KindLine(kind, line, size, number, file, list, release_, zeroAt)) return false;
    SortByColumn(findings, before);
    if (release_) FileRelease(history_, *release_, findings, before);
    return true;
}

Finding Unreadable(std::uint64_t number, const LineFault& fault) {
    return LineError(number, fault.offset, Hazard::kMalformedLine, LineFaultWords(fault));
}

Finding ZeroByteError(std::uint64_t number, std::size_t zeroAt) {
    return LineError(number, zeroAt, Hazard::kMalformedLine, std::string("the text holds a zero byte: ") + kZeroByteEnds);
}

LintedLines LintLines(std::string_view lines, const KindEntry* kind, std::string file) {
    const std::vector<std::string> files = {std::move(file)};
    Linter linter(files);
    LintedLines linted;
    ForEachLine(lines, [&](char* line, std::size_t size, std::uint64_t number) {
        UnreadLine unread{number, {}, 0};
        if (kind != nullptr) {
            if (linter.KindLine(*kind, line, size, number, 0, linted.findings, unread.zeroAt)) return;
        } else if (unread.fault = linter.BatchLine(line, size, number, 0, linted.findings); unread.fault.why == nullptr) {
            return;
        }
        linted.findings.push_back(kind != nullptr ? ZeroByteError(number, unread.zeroAt) : Unreadable(number, unread.fault));
        linted.unread.push_back(unread);
    });
    return linted;
}

}  // namespace brimsel::report
