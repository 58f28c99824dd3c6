// Explain: Judge with a record of its steps, each step worded from the table, so the explanation is the decision.
#include "report/explain/explain.h"

#include <new>
#include <string_view>
#include <variant>

#include "report/words/byte_shown.h"
#include "report/words/escapes.h"
#include "report/words/result_name.h"
#include "report/words/words.h"
#include "report/call/call_report.h"
#include "text/digit_value.h"

namespace brimsel::report {
namespace {

// "candidate", "installed" or "entry N": whose fields a line shows.
std::string LabelOf(const TracedText& text) {
    if (text.role == TextRole::kCandidate) return Word(Step::kCandidateLabel);
    if (text.role == TextRole::kInstalled) return Word(Step::kInstalledLabel);
    return WhoseWords(text.role, text.entry);
}

// Turns each step into one or more lines at the end of out. The same overloads serve std::visit
// over a stored record and LineWriter during a live call. Steps must come in the order of the
// call, because the kind step sets the family that the answer's words need, and out must outlive
// this object, which holds it by reference.
class Lines {
public:
    explicit Lines(std::vector<std::string>& out) : out_(out) {}

    void operator()(const TracedKind& kind) {
        family_ = kind.family;
        out_.push_back(Word(Step::kKind, {{"keyword", QuotedText(kind.keyword)}, {"mode", Word(kind.mode)}}));
    }

    void operator()(const TracedText& text) {
        out_.push_back(Word(Step::kParsing, {{"whose", WhoseWords(text.role, text.entry)}, {"text", QuotedText(text.text)}}));
        // A text that did not read gets only its parsing line. One that did read gets two to four
        // lines: parsing, fields, and one for each of its two versions that stands at the cap.
        if (text.status != ParseStatus::kRead) return;
        // Kept in a local because fields is used after its own statement has ended: a value made
        // from a temporary string would point at freed text.
        const std::string label = LabelOf(text);
        std::initializer_list<Value> fields = {
            {"label", label},
            Quoted("name", text.name.value),
            Quoted("version", text.version.value),
            Number("version-value", text.versionValue),
            Quoted("state", text.state.value),
            {"on-off", text.isOn ? Step::kOn : Step::kOff},
            Quoted("required-name", text.requiredName.value),
            Quoted("required-version", text.requiredVersion.value),
            Number("required-value", text.requiredValue),
        };
        // Both wordings take the same list, so the state values are in it even for a text that has
        // no state.
        out_.push_back(Word(text.hasState ? Step::kFieldsWithState : Step::kFields, fields));
        if (text.versionValue == kDigitValueMax) Capped(label, Step::kVersionField, text.version.value);
        if (text.requiredValue == kDigitValueMax) Capped(label, Step::kRequiredVersionField, text.requiredVersion.value);
    }

    void operator()(const TracedDecision& decision) {
        const std::string entry = WhoseWords(TextRole::kEntry, decision.entry);
        out_.push_back(Word(Step::kDecides, {{"entry", entry}}));
        // An entry with a name is done after the line above; a nameless one gets a second line
        // with its text and what it hides.
        if (!decision.nameless) return;
        // When nothing is hidden there is no offset worth telling, so {from} is filled with empty
        // text.
        const std::string from =
            decision.hidden == 0 ? std::string() : Word(Step::kHiddenFrom, {Number("offset", decision.hiddenFrom)});
        out_.push_back(Word(Step::kNamelessDecides, {{"entry", entry},
                                                     {"text", QuotedText(decision.text)},
                                                     {"hazard", NamelessWords(decision.hidden)},
                                                     {"from", from}}));
    }

    void operator()(const TracedNoDecision& none) {
        // Here 0 stands for a list in which no entry was read, so it must not be worded as an
        // entry number.
        if (none.last == 0) {
            out_.push_back(Word(Step::kNoEntries));
            return;
        }
        out_.push_back(Word(Step::kNoneDecides,
                            {{"entry", WhoseWords(TextRole::kEntry, none.last)}, {"text", QuotedText(none.lastText)}}));
    }

    void operator()(const TracedAnswer& answer) {
        const std::string entry = WhoseWords(TextRole::kEntry, answer.entry);
        // The text is indexed under this rule only. The cast keeps a high byte in the range 0 to
        // 255: where char is signed, 0xE9 would otherwise arrive as -23 instead of 233.
        const std::string byte =
            answer.rule == Rule::kByteOutside ? ByteShown(static_cast<unsigned char>(answer.text[answer.offset])) : "";
        // The values point into these, which outlive the list.
        const std::string whose = WhoseWords(answer.role, answer.entry);
        const std::string set = SetWords(family_, answer.role);
        const std::string kind = KindShown(answer.text, answer.nullKind);
        const std::string keywords = KindKeywords();
        // One list serves the rule's wording and the requirement's, whichever they are, so a value
        // that a new wording names has to be added here.
        std::initializer_list<Value> values = {
            Number("candidate", answer.candidateValue),
            Number("held", answer.heldValue),
            Number("required", answer.requiredValue),
            Number("held-required", answer.heldRequired),
            {"entry", entry},
            {"whose", whose},
            {"byte", byte},
            Number("offset", answer.offset),
            {"set", set},
            {"reason", answer.reason},
            Quoted("required-name", answer.requiredName),
            Quoted("held-name", answer.heldName),
            {"kind", kind},
            {"keywords", keywords},
            {"mode", answer.mode},
        };
        // The two sentences are worded first and then set into a third wording, so an answer
        // always takes one line.
        out_.push_back(Word(Step::kRule, {{"rule", Word(answer.rule, values)},
                                           {"requirement", Word(answer.requirement, values)}}));
    }

private:
    void Capped(const std::string& label, Step field, std::string_view version) {
        out_.push_back(Word(Step::kCapped, {{"label", label}, {"field", Word(field)}, {"hazard", CappedWords(version)}}));
    }

    std::vector<std::string>& out_;
    // Stands until a kind step arrives, so an answer without one before it words its set for
    // kSystem.
    Family family_ = Family::kSystem;
};

// The lines of each step as the call takes it; running out of memory leaves the explanation marked short.
class LineWriter final : public StepReader {
public:
    // next, when given, reads each step after the lines are written.
    LineWriter(std::vector<std::string>& out, StepReader* next) : write_(out), next_(next) {}

    void Step(const TracedKind& step) noexcept override { Take(step); }
    void Step(const TracedText& step) noexcept override { Take(step); }
    void Step(const TracedDecision& step) noexcept override { Take(step); }
    void Step(const TracedNoDecision& step) noexcept override { Take(step); }
    void Step(const TracedAnswer& step) noexcept override { Take(step); }

    // One failed step makes this false for good. Later steps are still worded, so the lines may
    // then have a gap in the middle as well as at the end.
    bool whole() const noexcept { return whole_; }

private:
    template <class Step>
    void Take(const Step& step) noexcept {
        // Passed on before the wording is tried, so the next reader gets the step even when its
        // line cannot be written.
        if (next_ != nullptr) next_->Step(step);
#if __cpp_exceptions
        try {
            write_(step);
        } catch (...) {
            // Nothing may leave a noexcept function, so the failure is kept as a flag that Explain
            // turns into std::bad_alloc once the call has ended. A step of several lines may have
            // left its first ones behind.
            whole_ = false;
        }
#else
        write_(step);  // built without exceptions, running out of memory ends the program
#endif
    }

    Lines write_;
    StepReader* next_;
    bool whole_ = true;
};

}  // namespace

// Words a record after its call, with no LineWriter between, so an exception from the wording goes
// straight to the caller.
std::vector<std::string> ExplanationLines(const CallRecord& record) {
    std::vector<std::string> lines;
    Lines write(lines);
    // The visitor is passed as one named object, so the family it takes from the kind step is
    // still there when the answer step comes.
    for (const TracedStep& step : record.steps()) std::visit(write, step);
    return lines;
}

// The lines are written while Judge runs, not from the record afterwards: the writer stands in as
// the report's reader for the length of the call.
Explanation Explain(const char* candidate, const char* installed, const char* kind, CallReport& report) {
    Explanation explanation;
    // May be null. The writer takes this reader's place and forwards each step to it, so the
    // caller's reader misses nothing.
    StepReader* const reader = report.reader();
    LineWriter writer(explanation.lines, reader);
    report.Attach(&writer);
    explanation.result = report.Judge(candidate, installed, kind);
    // The writer is a local, so the report must not keep its address after the return. This stands
    // before the throw below, so a failed explanation also leaves the caller's own reader
    // attached.
    report.Attach(reader);
#if __cpp_exceptions
    if (!writer.whole()) throw std::bad_alloc();
#endif
    return explanation;
}

// The report ends with this call, which the explanation survives because it owns its strings.
Explanation Explain(const char* candidate, const char* installed, const char* kind) {
    CallReport report;
    return Explain(candidate, installed, kind, report);
}

void WriteExplanation(std::FILE* out, const Explanation& explanation) {
    const std::string_view name = ResultName(explanation.result);
    // The precision lets the name be printed without a closing zero, and printf takes it as an
    // int, hence the cast.
    std::fprintf(out, "%.*s %d\n", static_cast<int>(name.size()), name.data(), explanation.result);
    for (const std::string& line : explanation.lines)
        std::fprintf(out, "  %.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace brimsel::report
