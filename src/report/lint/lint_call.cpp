// Linter: a traced call for each line, and the hazards that its report shows in the texts and fields the call
// read and the values it compared: the byte it refused, the entry that decided, and the fields that silently
// count 0 or drop a requirement. Each finding is placed by text, entry and offset, then in its line's columns.
#include "report/lint/lint_call.h"

#include <algorithm>
#include <cstring>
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

// What a call that reads the candidate answers, and what the call at hand answers without reading it.
std::string NotReadWords(const NotRead& notRead) {
    return Word(Step::kNotRead, {{"reading", ResultName(notRead.read)},
                                 {"why", notRead.rule, {{"mode", notRead.mode}}},
                                 {"result", ResultName(notRead.result)}});
}

// A finding of a candidate that the call at hand does not read says both answers.
void SayBothAnswers(Finding& finding, const NotRead& notRead, const std::string& both) {
    if (finding.hazard != Hazard::kByteOutsideSet && finding.hazard != Hazard::kMalformedText)
        finding.message += "; " + both;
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

Finding Placed(FindingText where, std::size_t entry, std::size_t offset, Hazard hazard, std::string message) {
    Finding finding(0, 0, hazard, std::move(message));
    finding.text = where;
    finding.entry = entry;
    finding.offset = offset;
    return finding;
}

// The hazards of one text that a call read, in the fields that it used.
class TextLint {
public:
    TextLint(const TracedText& text, std::vector<Finding>& findings)
        : text_(text), findings_(findings) {}

    void Fields(Family family, const Use& use) {
        if (use.version) Capped(text_.version, text_.versionValue, Step::kVersionField);
        if (use.requiredVersion) Capped(text_.requiredVersion, text_.requiredValue, Step::kRequiredVersionField);
        if (text_.hasState && use.state) State();
        // SpaceForDash and Requirement are asked only of a text that might show their hazards, as few do.
        if ((use.name || use.version) && family != Family::kSystem && !Given(text_.version)) SpaceForDash(family);
        if ((use.name || use.version) && text_.versionValue == 0 && Given(text_.version) && !HasDigit(text_.version.value))
            Version(family);
        // A text has a requirement part when its required version is read from one, not supplied by the rules.
        if ((use.requiredName || use.requiredVersion) && Given(text_.requiredVersion) && MayFlagRequirement())
            Requirement();
    }

private:
    // The byte at a field's offset: for an empty field, the delimiter that ended the piece before it.
    char ByteAt(const TracedField& field) const noexcept {
        return field.offset < text_.text.size() ? text_.text[field.offset] : '\0';
    }

    Finding& Add(std::size_t offset, Hazard hazard, std::string&& message) {
        findings_.push_back(Placed(WhereOf(text_.role), text_.role == TextRole::kEntry ? text_.entry : 0,
                                   text_.offset + offset, hazard, std::move(message)));
        return findings_.back();
    }

    void Note(Finding& finding, std::size_t offset, Fix fix) {
        finding.noteOffset = text_.offset + offset;
        finding.note = Word(fix);
    }

    void Capped(const TracedField& field, std::int32_t value, Step which) {
        if (!Given(field) || value != kDigitValueMax) return;
        Add(field.offset, Hazard::kValueCap,
            Word(Step::kLintField,
                 {Whose(), {"field", which},
                  {"hazard", Hazard::kValueCap, {Quoted("version", field.value), Number("cap", kDigitValueMax)}}}));
    }

    void State() {
        const TracedField& state = text_.state;
        if (!Given(state)) return;
        if (state.value.empty() && ByteAt(state) == '=') {
            Finding& found = Add(state.offset, Hazard::kRepeatedDelimiter,
                                 Word(Hazard::kRepeatedDelimiter, {Whose(),
                                                                  {"field", Step::kStateWord},
                                                                  Quoted("delimiter", "="),
                                                                  {"effect", Step::kReadsAsOff}}));
            Note(found, state.offset, Fix::kRemoveEquals);
            return;
        }
        if (state.value != "ON" && ReadsLikeOn(state.value)) {
            Finding& found = Add(state.offset, Hazard::kOptionState,
                                 Word(Hazard::kOptionState, {Whose(), Quoted("state", state.value)}));
            Note(found, state.offset, Fix::kWriteOn);
        }
    }

    // A head that no "-" cut, and whose last word after a space holds digits: "Foo 1.0" for "Foo-1.0".
    void SpaceForDash(Family family) {
        if (Given(text_.version)) return;
        const TracedParts parts = PartsOf(text_);
        const TracedField& head = family == Family::kOption ? text_.name : parts.main;
        if (!Given(head)) return;
        const std::size_t space = head.value.rfind(' ');
        if (space == std::string_view::npos || !HasDigit(head.value.substr(space + 1))) return;
        Finding& found = Add(head.offset + space, Hazard::kSpaceForDash,
                             Word(Hazard::kSpaceForDash, {Whose(),
                                                          Quoted("part", parts.main.value),
                                                          Quoted("name", text_.name.value),
                                                          Quoted("version", text_.version.value)}));
        Note(found, head.offset + space, Fix::kWriteDash);
    }

    // A stray space in a part cut at spaces: the empty token it makes, at the place of that space.
    std::optional<std::size_t> StraySpace(const TracedField& name, const TracedField& version) const noexcept {
        if (Given(name) && name.value.empty() && ByteAt(name) == ' ') return name.offset;
        if (Given(version) && version.value.empty() && ByteAt(version) == ' ') return version.offset;
        return std::nullopt;
    }

    void StraySpaceFinding(std::size_t at, Hazard hazard, const TracedField& part, const TracedField& name,
                           const TracedField& version, std::int32_t value) {
        Finding& found = Add(at, hazard,
                             Word(hazard, {Whose(),
                                           Quoted("part", part.value),
                                           Quoted("name", name.value),
                                           Quoted("version", version.value),
                                           Number("value", value)}));
        Note(found, at, Fix::kRemoveSpace);
    }

    // effect: the words that follow "counts 0", if any.
    void WithoutDigit(const TracedField& field, Step which, const std::optional<Step>& effect) {
        Finding& found = Add(field.offset, Hazard::kVersionWithoutDigit,
                             Word(Hazard::kVersionWithoutDigit, {Whose(),
                                                                 {"field", which},
                                                                 Quoted("version", field.value),
                                                                 effect ? Value("effect", *effect) : Value("effect", "")}));
        Note(found, field.offset, Fix::kWriteDigits);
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
            Finding& found = Add(version.offset, Hazard::kRepeatedDelimiter,
                                 Word(Hazard::kRepeatedDelimiter,
                                      {Whose(),
                                       {"field", Step::kRequirementPart},
                                       Quoted("delimiter", "&"),
                                       {"effect", candidate ? Step::kRequirementDropped : Step::kRequirementUnmet}}));
            Note(found, version.offset, Fix::kRemoveAmpersand);
            return;
        }
        if (Given(version) && text_.requiredValue == 0 && !HasDigit(version.value))
            WithoutDigit(version, Step::kRequiredVersionField,
                         candidate ? Step::kNoRequirementTested : Step::kNoRequirementMet);
    }

    Value Whose() noexcept { return LintWhose(text_.role, entry_.emplace(Number("n", text_.entry))); }

    const TracedText& text_;
    std::vector<Finding>& findings_;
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

// answer: what the call answers, as {answer}.
Finding MalformedFinding(const TracedText& text, const Value& answer) {
    const Value entry = Number("n", text.entry);
    Finding finding = Placed(WhereOf(text.role), text.role == TextRole::kEntry ? text.entry : 0, text.offset,
                             Hazard::kMalformedText,
                             Word(Hazard::kMalformedText,
                                  {LintWhose(text.role, entry), {"reason", text.status}, answer}));
    if (const auto mend = MendOf(text)) {
        finding.noteOffset = text.offset + mend->first;
        finding.note = Word(mend->second);
    }
    return finding;
}

Finding ByteFinding(const TracedAnswer& refused, Family family, const Value& answer) {
    const Value entry = Number("n", 0);
    const Value familyValue("family", family);
    const bool list = refused.role == TextRole::kList || refused.role == TextRole::kEntry;
    return Placed(WhereOf(refused.role), 0, refused.offset, Hazard::kByteOutsideSet,
                  Word(Hazard::kByteOutsideSet,
                       {{"whose", refused.role, &entry, 1},
                        {"byte", ByteShown(static_cast<unsigned char>(refused.text[refused.offset]))},
                        list ? Value("set", Step::kListSet, &familyValue, 1) : Value("set", family),
                        answer}));
}

// "the call answers RESULT_...", as {answer}.
struct AnswerWords {
    explicit AnswerWords(int answered) noexcept
        : result("result", ResultName(answered)), answer("answer", Step::kCallAnswers, &result, 1) {}
    AnswerWords(const AnswerWords&) = delete;
    AnswerWords& operator=(const AnswerWords&) = delete;

    Value result;
    Value answer;  // points to result
};

// Reads the entries of a list as the walk reaches them: each one that it went past is linted when the next
// arrives, so that a list of any length costs one entry; the last one read is left to the call's answer.
class EntryLint final : public StepReader {
public:
    explicit EntryLint(std::vector<Finding>& findings) : findings_(findings) {}

    using StepReader::Step;
    void Step(const TracedKind& kind) noexcept override { family_ = kind.family; }
    void Step(const TracedText& text) noexcept override {
#if __cpp_exceptions
        try {
            Take(text);
        } catch (...) {
            failed_ = true;
        }
#else
        Take(text);  // built without exceptions, running out of memory ends the program
#endif
    }

    bool failed() const noexcept { return failed_; }

private:
    void Take(const TracedText& text) {
        if (text.role == TextRole::kCandidate) requiredValue_ = text.requiredValue;
        if (text.role != TextRole::kEntry) return;
        if (pending_ != nullptr) TextLint(*pending_, findings_).Fields(family_, PassedEntryUse(family_, requiredValue_));
        pending_ = &text;  // the report keeps it until the next entry has been read
    }

    std::vector<Finding>& findings_;
    Family family_ = Family::kSystem;
    std::int32_t requiredValue_ = 0;
    const TracedText* pending_ = nullptr;
    bool failed_ = false;
};

void MakeRelease(std::optional<MetRelease>& release, Family family, const TracedText& candidate, const char* text,
                 Place place, const std::optional<NotRead>& notRead) noexcept {
    release.emplace(family, candidate.name.value, candidate.version.value, candidate.versionValue, text, place,
                    Given(candidate.version) ? candidate.version.offset : 0, notRead);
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

void CallLinter::PlaceInLine(std::vector<Finding>& findings, std::size_t from, const CallSpots& spots) {
    for (std::size_t i = from; i < findings.size(); ++i) {
        Finding& finding = findings[i];
        const TextSpot& spot = finding.text == FindingText::kCandidate   ? spots.candidate
                               : finding.text == FindingText::kInstalled ? spots.installed
                                                                         : spots.kind;
        finding.line = spot.line;
        finding.column = ColumnOf(spot, finding.offset);
        if (!finding.note.empty()) finding.noteColumn = ColumnOf(spot, finding.noteOffset);
    }
}

LineFault CallLinter::BatchLine(char* line, std::size_t size, std::uint64_t number, std::size_t file,
                                std::vector<Finding>& findings, std::optional<MetRelease>& release) {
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
    const std::size_t before = findings.size();
    Measured(call, CallSpots{TextSpot{number, column[0], as[0]}, TextSpot{number, column[1], as[1]},
                             TextSpot{number, column[2], as[2]}},
             file, findings, release);
    SortByColumn(findings, before);
    return fault;
}

void CallLinter::PlainLine(char* line, std::size_t size, std::size_t firstTab, std::size_t secondTab,
                           std::uint64_t number, std::size_t file, std::vector<Finding>& findings,
                           std::optional<MetRelease>& release) {
    BatchCall call;
    CutPlainBatchLine(line, size, firstTab, secondTab, call);
    const std::size_t before = findings.size();
    Measured(call, CallSpots{TextSpot{number, 1, {}}, TextSpot{number, firstTab + 2, {}}, TextSpot{number, secondTab + 2, {}}},
             file, findings, release);
    SortByColumn(findings, before);
}

bool CallLinter::KindLine(const KindEntry& kind, char* line, std::size_t size, std::uint64_t number, std::size_t file,
                          std::vector<Finding>& findings, std::optional<MetRelease>& release, std::size_t& zeroAt) {
    release.reset();
    if (const void* zero = std::memchr(line, '\0', size); zero != nullptr) {
        zeroAt = static_cast<std::size_t>(static_cast<const char*>(zero) - line);
        return false;
    }
    line[size] = '\0';
    const std::size_t before = findings.size();
    ReadCandidate(kind, line, std::nullopt, Place{file, number}, findings, release);
    const TextSpot spot{number, 1, {}};
    PlaceInLine(findings, before, CallSpots{spot, spot, spot});
    if (release) release->column = ColumnOf(spot, release->offset);
    SortByColumn(findings, before);
    return true;
}

void CallLinter::ReadCandidate(const KindEntry& kind, const char* text, const std::optional<NotRead>& notRead,
                               Place place, std::vector<Finding>& findings, std::optional<MetRelease>& release) {
    const std::size_t before = findings.size();
    CallReport reading;
    // The keyword comes from the library's kind table, whose texts end in a zero.
    const int read = reading.Judge(text, kStandInInstalled, kind.keyword.data());
    const TracedAnswer* answer = reading.answer();
    if (answer == nullptr) return;
    std::optional<NotRead> notReading = notRead;
    if (notReading) notReading->read = read;
    const std::string both = notReading ? NotReadWords(*notReading) : std::string();
    const Value readResult("result", ResultName(read));
    const Value answers = notReading ? Value("answer", both) : Value("answer", Step::kReadingCallAnswers, &readResult, 1);
    const TracedText* candidate = reading.candidate();
    if (candidate == nullptr) {
        if (answer->rule == Rule::kByteOutside) findings.push_back(ByteFinding(*answer, kind.family, answers));
    } else if (candidate->status != ParseStatus::kRead) {
        findings.push_back(MalformedFinding(*candidate, answers));
    } else {
        TextLint(*candidate, findings).Fields(kind.family, kEveryField);
        if (HasDigit(candidate->version.value))
            MakeRelease(release, kind.family, *candidate, text, place, notReading);
    }
    if (!notReading || findings.size() == before) return;
    // The call at hand does not read the candidate: each finding says both answers.
    for (std::size_t i = before; i < findings.size(); ++i) SayBothAnswers(findings[i], *notReading, both);
}

void CallLinter::Call(const BatchCall& call, const CallSpots& spots, std::size_t file, std::vector<Finding>& findings,
                      std::optional<MetRelease>& release) {
    const auto length = [](const char* text) { return text == nullptr ? std::size_t{0} : TextLength(text); };
    BatchCall measured = call;
    measured.candidateSize = length(call.candidate);
    measured.installedSize = length(call.installed);
    Measured(measured, spots, file, findings, release);
}

void CallLinter::Measured(const BatchCall& call, const CallSpots& spots, std::size_t file,
                          std::vector<Finding>& findings, std::optional<MetRelease>& release) {
    release.reset();
    const std::size_t first = findings.size();
    EntryLint entries(findings);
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
    std::optional<AnswerWords> said;  // made only for a finding that says it
    const auto answers = [&]() -> const AnswerWords& { return said ? *said : said.emplace(result); };
    const auto stated = [&] { findings.back().callAnswer = result; };

    // The kind: refused by the call, or not looked at, as both texts or the candidate are empty.
    const KindEntry* kind = call.kind == nullptr ? nullptr : FindKind(call.kind);
    if (kind == nullptr) {
        const std::string_view keyword = call.kind == nullptr ? std::string_view() : std::string_view(call.kind);
        const Value notLookedAt[] = {{"why", answer->rule}, answers().result};
        findings.push_back(Placed(
            FindingText::kKind, 0, 0, Hazard::kUnknownKind,
            Word(Hazard::kUnknownKind,
                 {call.kind == nullptr ? Value("kind", Step::kNullKind) : Quoted("kind", keyword),
                  {"keywords", KindKeywords()},
                  answer->rule != Rule::kUnknownKind ? Value("answer", Step::kKindNotLookedAt, notLookedAt, 2) : answers().answer})));
        stated();
        PlaceInLine(findings, first, spots);
        return;
    }
    const Family family = kind->family;

    // The texts the call read, each in the fields that it used; one that did not read is malformed.
    const TracedText* candidate = report.candidate();
    const bool candidateRead = candidate != nullptr && candidate->status == ParseStatus::kRead;
    const auto lintText = [&](const TracedText* text, auto use) {
        if (text == nullptr) return;
        if (text->status == ParseStatus::kRead) {
            TextLint(*text, findings).Fields(family, use());
            return;
        }
        findings.push_back(MalformedFinding(*text, answers().answer));
        stated();
    };
    lintText(candidate, [&] { return CandidateUse(family, report, *candidate); });
    lintText(report.installed(), [&] { return InstalledUse(report, candidate); });
    lintText(report.lastEntry(),
             [&] { return LastEntryUse(family, report, candidateRead ? candidate->requiredValue : 0); });

    // The byte that the call refused.
    if (answer->rule == Rule::kByteOutside) {
        findings.push_back(ByteFinding(*answer, family, answers().answer));
        stated();
    }

    // The entry that decided, when it has no name: it hides every entry behind it.
    if (const TracedDecision* decision = report.decision(); decision != nullptr && decision->nameless) {
        const TracedText* entry = report.lastEntry();
        const Value count = Number("count", decision->hidden);
        std::string said;
        AppendWord(said, Step::kInstalledEntry, {Number("n", decision->entry)});
        said += ' ';
        AppendQuotedText(said, decision->text);
        said += ' ';
        AppendWord(said, Hazard::kNamelessEntry,
                   {decision->hidden == 0   ? Value("hidden", "")
                    : decision->hidden == 1 ? Value("hidden", Step::kHidesOne)
                                            : Value("hidden", Step::kHidesMany, &count, 1)});
        findings.push_back(Placed(FindingText::kInstalled, decision->entry, entry == nullptr ? 0 : entry->offset,
                                  Hazard::kNamelessEntry, std::move(said)));
    }

    // A candidate that this call did not read, as nothing is installed, is read as a call that reads it.
    const Place place{file, spots.candidate.line};
    if (candidate == nullptr && answer->rule == Rule::kNothingInstalled) {
        ReadCandidate(*kind, call.candidate, NotRead{0, answer->rule, answer->mode, result}, place, findings, release);
    } else if (candidateRead && HasDigit(candidate->version.value)) {
        // The candidate's release, for the history of its name; a version without a digit is flagged already.
        MakeRelease(release, family, *candidate, call.candidate, place, std::nullopt);
    }
    PlaceInLine(findings, first, spots);
    if (release) release->column = ColumnOf(spots.candidate, release->offset);
}

void FileRelease(ReleaseHistory& history, const MetRelease& release, std::vector<Finding>& findings,
                 std::size_t lineFindings) {
    const std::size_t before = findings.size();
    history.Add(release.kind, release.name, release.version, release.value, release.text, release.place,
                release.offset, findings);
    if (findings.size() == before) return;
    for (std::size_t i = before; i < findings.size(); ++i) {
        findings[i].line = release.place.line;
        findings[i].column = release.column;
    }
    if (release.notRead) {
        const std::string both = NotReadWords(*release.notRead);
        for (std::size_t i = before; i < findings.size(); ++i) SayBothAnswers(findings[i], *release.notRead, both);
    }
    SortByColumn(findings, lineFindings);
}

LineFault Linter::BatchLine(char* line, std::size_t size, std::uint64_t number, std::size_t file,
                            std::vector<Finding>& findings) {
    const std::size_t before = findings.size();
    const LineFault fault = calls_.Line(line, size, PlainTabsOf(line, size), number, file, findings, release_);
    if (release_) FileRelease(history_, *release_, findings, before);
    return fault;
}

void Linter::Call(const BatchCall& call, const CallSpots& spots, std::size_t file, std::vector<Finding>& findings) {
    const std::size_t before = findings.size();
    calls_.Call(call, spots, file, findings, release_);
    if (release_) FileRelease(history_, *release_, findings, before);
}

bool Linter::KindLine(const KindEntry& kind, char* line, std::size_t size, std::uint64_t number, std::size_t file,
                      std::vector<Finding>& findings, std::size_t& zeroAt) {
    const std::size_t before = findings.size();
    if (!calls_.KindLine(kind, line, size, number, file, findings, release_, zeroAt)) return false;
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
