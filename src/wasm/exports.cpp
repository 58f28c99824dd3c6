// The WebAssembly module's exports: every call that the page's script makes, over the library and the
// report of a call, each answer JSON with named fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "brimsel.h"
#include "cli/batch/batch_output.h"
#include "entry/kind_table.h"
#include "report/call/call_report.h"
#include "report/catalogue/batch_line.h"
#include "report/catalogue/catalogue_lines.h"
#include "report/compare/version_compare.h"
#include "report/explain/explain.h"
#include "report/lint/lint_call.h"
#include "report/lint/lint_finding.h"
#include "report/words/identifier_names.h"
#include "report/words/json.h"
#include "report/words/result_name.h"
#include "report/words/words.h"
#include "shared/trace.h"
#include "text/digit_value.h"

#define BRIMSEL_WASM_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace brimsel::wasm {
namespace {

// An explanation lists at most this many of the entries that the call read; the count says how many it read.
constexpr std::size_t kEntriesListed = 1000;

// The text at (text, size) as the zero-terminated argument that the call reads, or null.
const char* Argument(std::string& held, const char* text, std::size_t size) {
    if (text == nullptr) return nullptr;
    held.assign(text, size);
    return held.c_str();
}

// The same for a text that the command line takes as an argument, where null cannot occur: empty.
std::string_view Operand(std::string& held, const char* text, std::size_t size) {
    const char* argument = Argument(held, text, size);
    return argument == nullptr ? std::string_view() : std::string_view(argument);
}

std::string& Answer() {
    static std::string answer;
    return answer;
}

std::size_t Give(std::string&& text) {
    Answer() = std::move(text);
    return Answer().size();
}

void AppendNumber(std::string& out, std::int64_t number) { out += std::to_string(number); }
void AppendSize(std::string& out, std::size_t number) { out += std::to_string(number); }
void AppendBool(std::string& out, bool value) { out += value ? "true" : "false"; }

void Key(std::string& out, const char* key) {
    if (out.back() != '{') out += ',';
    out += '"';
    out += key;
    out += "\":";
}

// A field as {"text":...,"at":...}: at is its offset in the call's text (base: where the text begins in it),
// null for what the rules supply.
void AppendField(std::string& out, const TracedField& field, std::size_t base) {
    out += "{\"text\":";
    report::AppendJsonString(out, field.value);
    out += ",\"at\":";
    if (field.offset == TracedField::kDefault)
        out += "null";
    else
        AppendSize(out, base + field.offset);
    out += '}';
}

void AppendValued(std::string& out, const TracedField& field, std::size_t base, std::int32_t value) {
    AppendField(out, field, base);
    out.pop_back();
    out += ",\"value\":";
    AppendNumber(out, value);
    out += '}';
}

// A text as its kind read it, its fields by name; null when it did not read.
void AppendRecord(std::string& out, const TracedText* text) {
    if (text == nullptr || text->status != ParseStatus::kRead) {
        out += "null";
        return;
    }
    const std::size_t base = text->role == TextRole::kEntry ? text->offset : 0;
    out += "{\"name\":";
    AppendField(out, text->name, base);
    out += ",\"version\":";
    AppendValued(out, text->version, base, text->versionValue);
    out += ",\"state\":";
    if (text->hasState) {
        AppendField(out, text->state, base);
        out.pop_back();
        out += ",\"on\":";
        AppendBool(out, text->isOn);
        out += '}';
    } else {
        out += "null";
    }
    out += ",\"requiredName\":";
    AppendField(out, text->requiredName, base);
    out += ",\"requiredVersion\":";
    AppendValued(out, text->requiredVersion, base, text->requiredValue);
    out += '}';
}

// Where a version at the cap lies: {"in":...,"at":...,"size":...}.
void AppendCapped(std::string& out, const TracedText* text) {
    if (text == nullptr || text->status != ParseStatus::kRead) return;
    const char* in = text->role == TextRole::kCandidate ? "candidate" : "installed";
    const std::size_t base = text->role == TextRole::kEntry ? text->offset : 0;
    for (const auto& [field, value] : {std::pair(text->version, text->versionValue),
                                       std::pair(text->requiredVersion, text->requiredValue)}) {
        if (value != kDigitValueMax || field.offset == TracedField::kDefault) continue;
        if (out.back() != '[') out += ',';
        out += "{\"in\":\"";
        out += in;
        out += "\",\"at\":";
        AppendSize(out, base + field.offset);
        out += ",\"size\":";
        AppendSize(out, field.value.size());
        out += '}';
    }
}

// Each entry that the call read, as it reads them, up to kEntriesListed, with its record.
class EntryListing final : public report::StepReader {
public:
    using report::StepReader::Step;
    void Step(const TracedText& entry) noexcept override {
        const TracedText* text = &entry;
        if (text->role != TextRole::kEntry || text->entry > kEntriesListed) return;
        if (json_.size() > 1) json_ += ',';
        json_ += "{\"position\":";
        AppendSize(json_, text->entry);
        json_ += ",\"at\":";
        AppendSize(json_, text->offset);
        json_ += ",\"text\":";
        report::AppendJsonString(json_, text->text);
        json_ += ",\"status\":";
        report::AppendJsonString(json_, report::ReasonName(text->status));
        json_ += ",\"record\":";
        AppendRecord(json_, text);
        json_ += '}';
        AppendCapped(capped_, text);
    }

    std::string& json() noexcept { return json_; }
    // The capped versions of the entries listed, comma-separated, for the list of them all.
    std::string_view capped() const noexcept { return std::string_view(capped_).substr(1); }

private:
    std::string json_ = "[";
    std::string capped_ = "[";
};

// The explanation of `brimsel check --explain`, its lines and what they point at, from the call's report.
std::string ExplanationJson(const report::Explanation& explanation, const report::CallReport& call,
                            EntryListing& entries, std::string_view installed) {
    std::string out = "{";
    Key(out, "result");
    AppendNumber(out, explanation.result);
    Key(out, "name");
    report::AppendJsonString(out, report::ResultName(explanation.result));
    Key(out, "lines");
    out += '[';
    for (std::size_t i = 0; i < explanation.lines.size(); ++i) {
        if (i > 0) out += ',';
        report::AppendJsonString(out, explanation.lines[i]);
    }
    out += ']';
    const TracedAnswer* answer = call.answer();
    Key(out, "rule");
    report::AppendJsonString(out, answer == nullptr ? std::string() : report::RuleName(answer->rule));
    const report::TracedKind* kind = call.kind();
    Key(out, "keyword");
    if (kind != nullptr)
        report::AppendJsonString(out, kind->keyword);
    else
        out += "null";
    Key(out, "kind");
    out += kind == nullptr ? "null" : "\"" + report::Word(kind->family) + "\"";
    Key(out, "mode");
    out += kind == nullptr ? "null" : "\"" + report::ModeName(kind->mode) + "\"";
    Key(out, "unknownKind");
    AppendBool(out, answer != nullptr && answer->rule == Rule::kUnknownKind);
    Key(out, "candidate");
    AppendRecord(out, call.candidate());
    Key(out, "installed");
    AppendRecord(out, call.installed());
    Key(out, "entries");
    entries.json() += ']';
    out += entries.json();
    Key(out, "entriesRead");
    AppendSize(out, call.entriesRead());
    // The entries behind the one where the call ended, which it never read: where they begin, and how many
    // there are when an entry decided.
    const TracedDecision* decision = call.decision();
    const TracedText* last = call.lastEntry();
    Key(out, "unread");
    if (decision != nullptr && decision->hidden > 0) {
        out += "{\"at\":";
        AppendSize(out, decision->hiddenFrom);
        out += ",\"count\":";
        AppendSize(out, decision->hidden);
        out += '}';
    } else if (decision == nullptr && last != nullptr && last->status != ParseStatus::kRead &&
               last->offset + last->text.size() + 1 < installed.size()) {
        out += "{\"at\":";
        AppendSize(out, last->offset + last->text.size() + 1);
        out += ",\"count\":null}";
    } else {
        out += "null";
    }
    Key(out, "decides");
    AppendSize(out, decision == nullptr ? 0 : decision->entry);
    Key(out, "noMatch");
    AppendBool(out, call.noDecision() != nullptr);
    Key(out, "nameless");
    if (decision != nullptr && decision->nameless) {
        out += "{\"from\":";
        AppendSize(out, decision->hiddenFrom);
        out += ",\"hidden\":";
        AppendSize(out, decision->hidden);
        out += '}';
    } else {
        out += "null";
    }
    Key(out, "refused");
    if (answer != nullptr && answer->rule == Rule::kByteOutside) {
        out += answer->role == TextRole::kCandidate ? "{\"in\":\"candidate\",\"at\":" : "{\"in\":\"installed\",\"at\":";
        AppendSize(out, answer->offset);
        out += '}';
    } else {
        out += "null";
    }
    Key(out, "capped");
    out += '[';
    AppendCapped(out, call.candidate());
    AppendCapped(out, call.installed());
    if (!entries.capped().empty()) {
        if (out.back() != '[') out += ',';
        out += entries.capped();
    }
    out += "]}";
    return out;
}

// A finding placed in its text: {"name","severity","message","in","at","note":{"message","in","at"}|null}.
void AppendPlacedFinding(std::string& out, const report::Finding& finding) {
    const std::string_view in = report::FindingTextName(finding.text);
    out += "{\"name\":";
    report::AppendJsonString(out, report::HazardName(finding.hazard));
    out += finding.severity == report::Severity::kError ? ",\"severity\":\"error\"" : ",\"severity\":\"warning\"";
    out += ",\"message\":";
    report::AppendJsonString(out, finding.message);
    out += ",\"in\":";
    report::AppendJsonString(out, in);
    out += ",\"entry\":";
    out += finding.entry == 0 ? std::string("null") : std::to_string(finding.entry);
    out += ",\"at\":";
    AppendSize(out, finding.offset);
    out += ",\"note\":";
    if (finding.note.empty()) {
        out += "null}";
        return;
    }
    out += "{\"message\":";
    report::AppendJsonString(out, finding.note);
    out += ",\"in\":";
    report::AppendJsonString(out, in);
    out += ",\"at\":";
    AppendSize(out, finding.noteOffset);
    out += "}}";
}

}  // namespace
}  // namespace brimsel::wasm

using namespace brimsel;
using namespace brimsel::wasm;

// Memory for the texts that the script writes in; brimsel_free gives it back.
BRIMSEL_WASM_EXPORT(brimsel_alloc) void* BrimselAlloc(std::size_t size) { return std::malloc(size > 0 ? size : 1); }
BRIMSEL_WASM_EXPORT(brimsel_free) void BrimselFree(void* block) { std::free(block); }

// The text that the last call below wrote; its size is what the call returned.
BRIMSEL_WASM_EXPORT(brimsel_answer) const char* BrimselAnswer() { return Answer().data(); }

// Each text is (pointer, size), a null pointer for a null text; the call reads it up to its first
// zero byte, as it would read a zero-terminated argument.
BRIMSEL_WASM_EXPORT(brimsel_check)
int BrimselCheck(const char* candidate, std::size_t candidateSize, const char* installed, std::size_t installedSize,
                 const char* kind, std::size_t kindSize) {
    std::string held[3];
    return Versioncheck(Argument(held[0], candidate, candidateSize), Argument(held[1], installed, installedSize),
                        Argument(held[2], kind, kindSize));
}

// The explanation of `brimsel check --explain`, and what its lines point at, from the report of the call.
BRIMSEL_WASM_EXPORT(brimsel_explain)
std::size_t BrimselExplain(const char* candidate, std::size_t candidateSize, const char* installed,
                           std::size_t installedSize, const char* kind, std::size_t kindSize) {
    std::string held[3];
    const char* const texts[3] = {Argument(held[0], candidate, candidateSize),
                                  Argument(held[1], installed, installedSize), Argument(held[2], kind, kindSize)};
    EntryListing entries;
    report::CallReport call(&entries);
    const report::Explanation explanation = report::Explain(texts[0], texts[1], texts[2], call);
    const std::string_view list = texts[1] == nullptr ? std::string_view() : std::string_view(held[1].c_str());
    return Give(ExplanationJson(explanation, call, entries, list));
}

// lint's findings for one call, each placed in the text it names by its offset there.
BRIMSEL_WASM_EXPORT(brimsel_lint_call)
std::size_t BrimselLintCall(const char* candidate, std::size_t candidateSize, const char* installed,
                            std::size_t installedSize, const char* kind, std::size_t kindSize) {
    std::string held[3];
    const report::BatchCall call{Argument(held[0], candidate, candidateSize), Argument(held[1], installed, installedSize),
                                 Argument(held[2], kind, kindSize)};
    const std::vector<std::string> files = {"<call>"};
    report::Linter linter(files);
    std::vector<report::Finding> findings;
    const report::TextSpot spot{1, 1, {}};
    linter.Call(call, report::CallSpots{spot, spot, spot}, 0, findings);
    std::string out = "[";
    for (const report::Finding& finding : findings) {
        if (out.size() > 1) out += ',';
        AppendPlacedFinding(out, finding);
    }
    out += ']';
    return Give(std::move(out));
}

// `brimsel batch --json` over a catalogue, line by line: {"status":N,"answers":[...]}, each answer the
// object of one line, a line that is no call answered by its refusal.
BRIMSEL_WASM_EXPORT(brimsel_batch) std::size_t BrimselBatch(const char* catalogue, std::size_t size) {
    std::string out = "{\"answers\":[";
    bool refused = false;
    std::string line;
    report::ForEachLine(std::string_view(catalogue, size), [&](char* text, std::size_t length, std::uint64_t number) {
        line.clear();
        report::BatchCall call;
        const report::LineFault fault = report::ReadBatchLine(text, length, call);
        if (fault.why != nullptr) {
            refused = true;
            cli::AppendRefusal(line, true, number, cli::kMalformedLine, report::LineFaultWords(fault));
        } else {
            cli::AppendJsonAnswer(line, number, call, Versioncheck(call.candidate, call.installed, call.kind));
        }
        line.pop_back();  // its newline
        if (out.back() != '[') out += ',';
        out += line;
    });
    out += "],\"status\":";
    out += refused ? "65" : "0";
    out += '}';
    return Give(std::move(out));
}

// `brimsel lint --json [--kind KIND]` over a catalogue, line by line: {"status":N,"findings":[...]}, each
// finding the object that lint --json writes, the file "<stdin>"; a null kind reads the batch format.
BRIMSEL_WASM_EXPORT(brimsel_lint)
std::size_t BrimselLint(const char* catalogue, std::size_t size, const char* kind, std::size_t kindSize) {
    const KindEntry* entry = nullptr;
    std::string keyword;
    if (kind != nullptr) {
        entry = FindKind(Argument(keyword, kind, kindSize));
        if (entry == nullptr) return Give("{\"status\":-1,\"findings\":[]}");
    }
    const report::LintedLines linted = report::LintLines(std::string_view(catalogue, size), entry, "<stdin>");
    std::string out = "{\"findings\":[";
    bool error = false;
    std::string one;
    for (const report::Finding& finding : linted.findings) {
        error = error || finding.severity == report::Severity::kError;
        one.clear();
        report::AppendJsonFinding(one, "<stdin>", finding);
        one.pop_back();  // its newline
        if (out.back() != '[') out += ',';
        out += one;
    }
    out += "],\"status\":";
    out += error ? "65" : linted.findings.empty() ? "0" : "1";
    out += '}';
    return Give(std::move(out));
}

// `brimsel value TEXT`: the digit value and its note, as the tool prints it.
BRIMSEL_WASM_EXPORT(brimsel_value) std::size_t BrimselValue(const char* text, std::size_t size) {
    std::string held;
    return Give(report::DescribeValue(Operand(held, text, size)));
}

// `brimsel compare A OP B`: 1 when the comparison holds, 0 when not, -1 when OP is none of the six.
BRIMSEL_WASM_EXPORT(brimsel_compare)
int BrimselCompare(const char* a, std::size_t aSize, const char* relation, std::size_t relationSize, const char* b,
                   std::size_t bSize) {
    std::string held[3];
    const auto op = report::OperatorOf(Operand(held[1], relation, relationSize));
    if (!op) return -1;
    return report::CompareVersions(Operand(held[0], a, aSize), *op, Operand(held[2], b, bSize)) ? 1 : 0;
}

#ifndef BRIMSEL_VERSION
#define BRIMSEL_VERSION "unknown"
#endif

// The library's version, as `brimsel --version` prints it after "brimsel ".
BRIMSEL_WASM_EXPORT(brimsel_version) std::size_t BrimselVersion() { return Give(BRIMSEL_VERSION); }
