// Linter: a traced call for each line, and the hazards that its record shows: the texts it read, the byte it
// refused, the entry that decided, and the fields that silently count 0 or drop a requirement.
#include "report/lint/lint_call.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "report/words/byte_shown.h"
#include "report/words/escapes.h"
#include "report/words/result_name.h"
#include "report/words/words.h"
#include "entry/judge.h"
#include "text/digit_value.h"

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

std::string_view ResultWords(int result) { return ResultName(result); }

// "the candidate", "the installed text" or "installed entry N", as lint names a text.
std::string LintWhose(TextRole role, std::size_t entry) {
    if (role == TextRole::kEntry) return Word(Step::kInstalledEntry, {{"n", std::to_string(entry)}});
    return WhoseWords(role, entry);
}

// The hazards of one text that a call read, at the columns of the line where it lies.
class TextLint {
public:
    TextLint(const TracedText& text, const TextSpot& spot, std::vector<Finding>& findings)
        : text_(text), spot_(spot), findings_(findings), whose_(LintWhose(text.role, text.entry)) {}

    void Fields(Family family) {
        Capped(text_.version, text_.versionValue, Step::kVersionField);
        Capped(text_.requiredVersion, text_.requiredValue, Step::kRequiredVersionField);
        if (text_.hasState) State();
        if (text_.versionValue == 0 && Given(text_.version) && !HasDigit(text_.version.value)) Version(family);
        // SYSTEM's installed requirement is read but never compared.
        if (text_.role != TextRole::kInstalled && Given(text_.requirementPart)) Requirement();
    }

private:
    std::uint64_t Column(std::size_t offset) const noexcept { return ColumnOf(spot_, text_.offset + offset); }

    // The byte at a field's offset: for an empty field, the delimiter that ended the piece before it.
    char ByteAt(const TracedField& field) const noexcept {
        return field.offset < text_.text.size() ? text_.text[field.offset] : '\0';
    }

    Finding& Add(std::size_t offset, Hazard hazard, std::string message) {
        findings_.push_back(Finding{spot_.line, Column(offset), hazard, std::move(message)});
        return findings_.back();
    }

    void Note(Finding& finding, std::size_t offset, Fix fix) {
        finding.noteColumn = Column(offset);
        finding.note = Word(fix);
    }

    void Capped(const TracedField& field, std::int32_t value, Step which) {
        if (!Given(field) || value != kDigitValueMax) return;
        Add(field.offset, Hazard::kValueCap,
            Word(Step::kLintField, {{"whose", whose_}, {"field", Word(which)}, {"hazard", CappedWords(field.value)}}));
    }

    void State() {
        const TracedField& state = text_.state;
        if (!Given(state)) return;
        if (state.value.empty() && ByteAt(state) == '=') {
            Finding& found = Add(state.offset, Hazard::kRepeatedDelimiter,
                                 Word(Hazard::kRepeatedDelimiter, {{"whose", whose_},
                                                                  {"field", Word(Step::kStateWord)},
                                                                  {"delimiter", QuotedText("=")},
                                                                  {"effect", Word(Step::kReadsAsOff)}}));
            Note(found, state.offset, Fix::kRemoveEquals);
            return;
        }
        if (state.value != "ON" && ReadsLikeOn(state.value))
            Add(state.offset, Hazard::kOptionState,
                Word(Hazard::kOptionState, {{"whose", whose_}, {"state", QuotedText(state.value)}}));
    }

    // A stray space in a part cut at spaces: the empty token it makes, at the place of that space.
    std::optional<std::size_t> StraySpace(const TracedField& name, const TracedField& version) const noexcept {
        if (Given(name) && name.value.empty() && ByteAt(name) == ' ') return name.offset;
        if (Given(version) && version.value.empty() && ByteAt(version) == ' ') return version.offset;
        return std::nullopt;
    }

    Finding& StraySpaceFinding(std::size_t at, Hazard hazard, const TracedField& part, const TracedField& name,
                               const TracedField& version, std::int32_t value) {
        Finding& found = Add(at, hazard,
                             Word(hazard, {{"whose", whose_},
                                           {"part", QuotedText(part.value)},
                                           {"name", QuotedText(name.value)},
                                           {"version", QuotedText(version.value)},
                                           {"value", std::to_string(value)}}));
        Note(found, at, Fix::kRemoveSpace);
        return found;
    }

    void WithoutDigit(const TracedField& field, Step which, std::string effect) {
        Finding& found = Add(field.offset, Hazard::kVersionWithoutDigit,
                             Word(Hazard::kVersionWithoutDigit, {{"whose", whose_},
                                                                 {"field", Word(which)},
                                                                 {"version", QuotedText(field.value)},
                                                                 {"effect", std::move(effect)}}));
        Note(found, field.offset, Fix::kWriteDigits);
    }

    // A version that counts 0 without a digit: SYSTEM cuts its main part at spaces, so a stray one may empty
    // the version or move the name into its place.
    void Version(Family family) {
        if (family == Family::kSystem) {
            if (const auto at = StraySpace(text_.name, text_.version)) {
                StraySpaceFinding(*at, Hazard::kVersionSpace, text_.mainPart, text_.name, text_.version,
                                  text_.versionValue);
                return;
            }
        }
        WithoutDigit(text_.version, Step::kVersionField, {});
    }

    void Requirement() {
        const TracedField& name = text_.requiredName;
        const TracedField& version = text_.requiredVersion;
        if (const auto at = StraySpace(name, version)) {
            StraySpaceFinding(*at, Hazard::kRequirementSpace, text_.requirementPart, name, version,
                              text_.requiredValue);
            return;
        }
        const bool candidate = text_.role == TextRole::kCandidate;
        if (Given(version) && version.value.empty() && ByteAt(version) == '&') {
            Finding& found = Add(version.offset, Hazard::kRepeatedDelimiter,
                                 Word(Hazard::kRepeatedDelimiter,
                                      {{"whose", whose_},
                                       {"field", Word(Step::kRequirementPart)},
                                       {"delimiter", QuotedText("&")},
                                       {"effect", Word(candidate ? Step::kRequirementDropped : Step::kRequirementUnmet)}}));
            Note(found, version.offset, Fix::kRemoveAmpersand);
            return;
        }
        if (Given(version) && text_.requiredValue == 0 && !HasDigit(version.value))
            WithoutDigit(version, Step::kRequiredVersionField,
                         Word(candidate ? Step::kNoRequirementTested : Step::kNoRequirementMet));
    }

    const TracedText& text_;
    const TextSpot& spot_;
    std::vector<Finding>& findings_;
    std::string whose_;
};

const TracedText* CandidateRead(const CallRecord& record) { return record.text(TextRole::kCandidate); }

}  // namespace

std::uint64_t ColumnOf(const TextSpot& spot, std::size_t offset) noexcept {
    return spot.column + (spot.written.empty() ? offset : WrittenOffset(spot.written, offset));
}

LineFault Linter::BatchLine(char* line, std::size_t size, std::uint64_t number, std::size_t file,
                            std::vector<Finding>& findings) {
    // Fields are decoded in place; with escapes, the line as written finds the columns.
    const bool escaped = std::memchr(line, '\\', size) != nullptr;
    if (escaped) written_.assign(line, size);
    std::uint64_t column[kBatchFields] = {1, 1, 1};
    std::string_view as[kBatchFields];
    const char* const end = line + size;
    const char* start = line;
    for (std::size_t i = 0; i < kBatchFields && start <= end; ++i) {
        const char* tab = static_cast<const char*>(std::memchr(start, '\t', static_cast<std::size_t>(end - start)));
        const char* fieldEnd = tab == nullptr ? end : tab;
        column[i] = static_cast<std::uint64_t>(start - line) + 1;
        if (escaped) as[i] = std::string_view(written_).substr(column[i] - 1, static_cast<std::size_t>(fieldEnd - start));
        if (tab == nullptr) break;
        start = tab + 1;
    }
    BatchCall call;
    const LineFault fault = ReadBatchLine(line, size, call);
    if (fault.why != nullptr) return fault;
    const std::size_t before = findings.size();
    Call(call, CallSpots{TextSpot{number, column[0], as[0]}, TextSpot{number, column[1], as[1]},
                         TextSpot{number, column[2], as[2]}},
         file, findings);
    std::stable_sort(findings.begin() + static_cast<std::ptrdiff_t>(before), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.column < b.column; });
    return fault;
}

bool Linter::KindLine(const KindEntry& kind, char* line, std::size_t size, std::uint64_t number, std::size_t file,
                      std::vector<Finding>& findings, std::size_t& zeroAt) {
    if (const void* zero = std::memchr(line, '\0', size); zero != nullptr) {
        zeroAt = static_cast<std::size_t>(static_cast<const char*>(zero) - line);
        return false;
    }
    line[size] = '\0';
    const std::size_t before = findings.size();
    Candidate(kind, line, TextSpot{number, 1, {}}, file, findings);
    std::stable_sort(findings.begin() + static_cast<std::ptrdiff_t>(before), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.column < b.column; });
    return true;
}

void Linter::ReadCandidate(std::string_view keyword, const char* text) noexcept {
    reading_.Clear();
    // The keyword comes from the library's kind table, whose texts end in a zero.
    Judge(text, kStandInInstalled, keyword.data(), &reading_);
}

void Linter::Call(const BatchCall& call, const CallSpots& spots, std::size_t file, std::vector<Finding>& findings) {
    call_.Clear();
    const int result = Judge(call.candidate, call.installed, call.kind, &call_);
    const TracedAnswer* answer = call_.answer();
    if (answer == nullptr) return;
    const std::string answers = Word(Step::kCallAnswers, {{"result", std::string(ResultWords(result))}});
    const auto stated = [&](Finding& finding) { finding.callAnswer = result; };

    // The kind: refused by the call, or not looked at, as both texts or the candidate are empty.
    const KindEntry* kind = call.kind == nullptr ? nullptr : FindKind(call.kind);
    if (kind == nullptr) {
        const std::string_view keyword = call.kind == nullptr ? std::string_view() : std::string_view(call.kind);
        std::string said = answers;
        if (answer->rule != Rule::kUnknownKind)
            said = Word(Step::kKindNotLookedAt, {{"why", Word(answer->rule)}, {"result", std::string(ResultWords(result))}});
        findings.push_back(Finding{spots.kind.line, spots.kind.column, Hazard::kUnknownKind,
                                   Word(Hazard::kUnknownKind, {{"kind", KindShown(keyword, call.kind == nullptr)},
                                                               {"keywords", KindKeywords()},
                                                               {"answer", said}})});
        stated(findings.back());
        return;
    }

    // The texts the call read.
    for (const TracedStep& step : call_.steps()) {
        const TracedText* text = std::get_if<TracedText>(&step);
        if (text == nullptr) continue;
        const TextSpot& spot = text->role == TextRole::kCandidate ? spots.candidate : spots.installed;
        if (text->status == ParseStatus::kRead) {
            TextLint(*text, spot, findings).Fields(kind->family);
            continue;
        }
        findings.push_back(Finding{spot.line, ColumnOf(spot, text->offset), Hazard::kMalformedText,
                                   Word(Hazard::kMalformedText, {{"whose", LintWhose(text->role, text->entry)},
                                                                 {"reason", Word(text->status)},
                                                                 {"answer", answers}})});
        stated(findings.back());
    }

    // The byte that the call refused.
    if (answer->rule == Rule::kByteOutside) {
        const TextSpot& spot = answer->role == TextRole::kCandidate ? spots.candidate : spots.installed;
        findings.push_back(Finding{spot.line, ColumnOf(spot, answer->offset), Hazard::kByteOutsideSet,
                                   Word(Hazard::kByteOutsideSet,
                                        {{"whose", WhoseWords(answer->role, 0)},
                                         {"byte", ByteShown(static_cast<unsigned char>(answer->text[answer->offset]))},
                                         {"set", SetWords(kind->family, answer->role)},
                                         {"answer", answers}})});
        stated(findings.back());
    }

    // The entry that decided, when it has no name: it hides every entry behind it.
    if (const TracedDecision* decision = call_.decision(); decision != nullptr && decision->nameless) {
        const TracedText* entry = call_.text(TextRole::kEntry, decision->entry);
        const std::size_t offset = entry == nullptr ? 0 : entry->offset;
        findings.push_back(Finding{spots.installed.line, ColumnOf(spots.installed, offset), Hazard::kNamelessEntry,
                                   LintWhose(TextRole::kEntry, decision->entry) + " " + QuotedText(decision->text) + " " +
                                       NamelessWords(decision->hidden)});
    }

    // A candidate that this call did not read, as nothing is installed, is read as a call that reads it.
    const TracedText* candidate = CandidateRead(call_);
    if (candidate == nullptr && answer->rule == Rule::kNothingInstalled) {
        ReadCandidate(kind->keyword, call.candidate);
        const TracedAnswer* reading = reading_.answer();
        candidate = CandidateRead(reading_);
        if (reading != nullptr) {
            const std::string notRead = Word(Step::kNotRead, {{"reading", std::string(ResultWords(reading->result))},
                                                              {"why", Word(answer->rule, {{"mode", Word(answer->mode)}})},
                                                              {"result", std::string(ResultWords(result))}});
            if (candidate != nullptr && candidate->status == ParseStatus::kRead) {
                TextLint(*candidate, spots.candidate, findings).Fields(kind->family);
            } else if (candidate != nullptr) {
                findings.push_back(Finding{spots.candidate.line, spots.candidate.column, Hazard::kMalformedText,
                                           Word(Hazard::kMalformedText, {{"whose", WhoseWords(TextRole::kCandidate, 0)},
                                                                         {"reason", Word(candidate->status)},
                                                                         {"answer", notRead}})});
                stated(findings.back());
            } else if (reading->rule == Rule::kByteOutside) {
                findings.push_back(Finding{spots.candidate.line, ColumnOf(spots.candidate, reading->offset),
                                           Hazard::kByteOutsideSet,
                                           Word(Hazard::kByteOutsideSet,
                                                {{"whose", WhoseWords(TextRole::kCandidate, 0)},
                                                 {"byte", ByteShown(static_cast<unsigned char>(reading->text[reading->offset]))},
                                                 {"set", SetWords(kind->family, TextRole::kCandidate)},
                                                 {"answer", notRead}})});
                stated(findings.back());
            }
        }
    }

    // The candidate's release, in the history of its name; a version without a digit is flagged already.
    if (candidate != nullptr && candidate->status == ParseStatus::kRead && HasDigit(candidate->version.value)) {
        const std::size_t at = Given(candidate->version) ? candidate->version.offset : 0;
        history_.Add(kind->family, candidate->name.value, candidate->version.value, Place{file, spots.candidate.line},
                     ColumnOf(spots.candidate, at), findings);
    }
}

void Linter::Candidate(const KindEntry& kind, const char* text, const TextSpot& spot, std::size_t file,
                       std::vector<Finding>& findings) {
    ReadCandidate(kind.keyword, text);
    const TracedAnswer* reading = reading_.answer();
    if (reading == nullptr) return;
    const std::string answers =
        Word(Step::kReadingCallAnswers, {{"result", std::string(ResultWords(reading->result))}});
    const TracedText* candidate = CandidateRead(reading_);
    if (candidate == nullptr) {
        if (reading->rule != Rule::kByteOutside) return;
        findings.push_back(Finding{spot.line, ColumnOf(spot, reading->offset), Hazard::kByteOutsideSet,
                                   Word(Hazard::kByteOutsideSet,
                                        {{"whose", WhoseWords(TextRole::kCandidate, 0)},
                                         {"byte", ByteShown(static_cast<unsigned char>(reading->text[reading->offset]))},
                                         {"set", SetWords(kind.family, TextRole::kCandidate)},
                                         {"answer", answers}})});
        return;
    }
    if (candidate->status != ParseStatus::kRead) {
        findings.push_back(Finding{spot.line, spot.column, Hazard::kMalformedText,
                                   Word(Hazard::kMalformedText, {{"whose", WhoseWords(TextRole::kCandidate, 0)},
                                                                 {"reason", Word(candidate->status)},
                                                                 {"answer", answers}})});
        return;
    }
    TextLint(*candidate, spot, findings).Fields(kind.family);
    if (!HasDigit(candidate->version.value)) return;
    const std::size_t at = Given(candidate->version) ? candidate->version.offset : 0;
    history_.Add(kind.family, candidate->name.value, candidate->version.value, Place{file, spot.line},
                 ColumnOf(spot, at), findings);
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
    if (lines.starts_with("\xEF\xBB\xBF")) lines.remove_prefix(3);
    std::string line;
    for (std::uint64_t number = 1; !lines.empty(); ++number) {
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        line.assign(lines.substr(0, end));
        lines.remove_prefix(end < lines.size() ? end + 1 : end);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        const std::size_t size = line.size();
        line.push_back('\0');
        UnreadLine unread{number, {}, 0};
        if (kind != nullptr) {
            if (linter.KindLine(*kind, line.data(), size, number, 0, linted.findings, unread.zeroAt)) continue;
        } else if (unread.fault = linter.BatchLine(line.data(), size, number, 0, linted.findings); unread.fault.why == nullptr) {
            continue;
        }
        linted.findings.push_back(kind != nullptr ? ZeroByteError(number, unread.zeroAt) : Unreadable(number, unread.fault));
        linted.unread.push_back(unread);
    }
    return linted;
}

}  // namespace brimsel::report
