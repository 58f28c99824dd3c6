// The WebAssembly module's exports: every call that the page's script makes, over the library and the
// command line's own explain, lint, batch, compare and value routines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "brimsel.h"
#include "cli/batch/batch.h"
#include "report/compare/version_compare.h"
#include "report/explain/explain.h"
#include "report/words/json.h"
#include "cli/lint/lint.h"
#include "report/call/call_record.h"
#include "report/words/result_name.h"
#include "entry/judge.h"
#include "entry/kind_table.h"
#include "shared/trace.h"
#include "text/digit_value.h"
#include "text/split_text.h"
#include "wasm/console.h"

#define BRIMSEL_WASM_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace brimsel::wasm {
namespace {

// An explanation lists at most this many entries of a list; the count says how many there are.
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

// Where a view lies in one of the call's texts: which text and the offset, when it is inside one.
struct Spot {
    const char* in = nullptr;  // "candidate" or "installed"
    std::size_t at = 0;
};

class Texts {
public:
    Texts(std::string_view candidate, std::string_view installed) : candidate_(candidate), installed_(installed) {}

    std::optional<Spot> Find(std::string_view view) const noexcept {
        if (const auto at = Within(view, candidate_)) return Spot{"candidate", *at};
        if (const auto at = Within(view, installed_)) return Spot{"installed", *at};
        return std::nullopt;
    }

    std::string_view candidate() const noexcept { return candidate_; }
    std::string_view installed() const noexcept { return installed_; }

private:
    static std::optional<std::size_t> Within(std::string_view view, std::string_view text) noexcept {
        const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
        const auto at = reinterpret_cast<std::uintptr_t>(view.data());
        if (text.data() == nullptr || view.data() == nullptr || at < begin || at + view.size() > begin + text.size())
            return std::nullopt;
        return static_cast<std::size_t>(at - begin);
    }

    std::string_view candidate_;
    std::string_view installed_;
};

void AppendNumber(std::string& out, std::int64_t number) { out += std::to_string(number); }

void AppendBool(std::string& out, bool value) { out += value ? "true" : "false"; }

void AppendSpot(std::string& out, const std::optional<std::size_t>& at) {
    if (at)
        AppendNumber(out, static_cast<std::int64_t>(*at));
    else
        out += "null";
}

void AppendSpotOf(std::string& out, const Spot& spot, std::optional<std::size_t> size = std::nullopt) {
    out += "{\"in\":\"";
    out += spot.in;
    out += "\",\"at\":";
    AppendNumber(out, static_cast<std::int64_t>(spot.at));
    if (size) {
        out += ",\"size\":";
        AppendNumber(out, static_cast<std::int64_t>(*size));
    }
    out += '}';
}

// A field as {"text":...,"at":...}: its offset in the call's text, null for what the rules supply.
void AppendField(std::string& out, const TracedField& field, const Texts& texts) {
    std::optional<std::size_t> at;
    if (field.offset != TracedField::kDefault)
        if (const auto spot = texts.Find(field.value)) at = spot->at;
    out += "{\"text\":";
    report::AppendJsonString(out, field.value);
    out += ",\"at\":";
    AppendSpot(out, at);
    out += '}';
}

// A text as its kind read it, or null when it did not read.
void AppendRecord(std::string& out, const TracedText* text, const Texts& texts) {
    if (text == nullptr || text->status != ParseStatus::kRead) {
        out += "null";
        return;
    }
    out += "{\"fields\":[";
    AppendField(out, text->name, texts);
    out += ',';
    AppendField(out, text->version, texts);
    if (text->hasState) {
        out += ',';
        AppendField(out, text->state, texts);
    }
    out += ',';
    AppendField(out, text->requiredName, texts);
    out += ',';
    AppendField(out, text->requiredVersion, texts);
    out += "],\"values\":[";
    AppendNumber(out, text->versionValue);
    out += ',';
    AppendNumber(out, text->requiredValue);
    out += "],\"on\":";
    if (text->hasState)
        AppendBool(out, text->isOn);
    else
        out += "null";
    out += '}';
}

// What the page shows beside the explanation's lines, from the same record of the call.
std::string ExplanationJson(int result, const std::string& written, const report::CallRecord& record, const Texts& texts,
                            const KindEntry* kind) {
    std::string out = "{\"result\":";
    AppendNumber(out, result);
    out += ",\"name\":";
    report::AppendJsonString(out, report::ResultName(result));
    out += ",\"explanation\":";
    report::AppendJsonString(out, written);
    out += ",\"kind\":";
    // A family is named by its first keyword in the kind table, the install-mode one.
    const auto family = std::find_if(kKindTable.begin(), kKindTable.end(),
                                     [kind](const KindEntry& entry) { return kind != nullptr && entry.family == kind->family; });
    if (family != kKindTable.end())
        report::AppendJsonString(out, family->keyword);
    else
        out += "null";
    const report::TracedKind* traced = record.kind();
    out += ",\"mode\":";
    out += traced == nullptr ? "null" : traced->mode == Mode::kInstall ? "\"install\"" : "\"update-check\"";
    const TracedAnswer* answer = record.answer();
    out += ",\"unknownKind\":";
    AppendBool(out, answer != nullptr && answer->rule == Rule::kUnknownKind);
    out += ",\"candidate\":";
    AppendRecord(out, record.text(TextRole::kCandidate), texts);
    out += ",\"installed\":";
    AppendRecord(out, record.text(TextRole::kInstalled), texts);
    // The entries the walk read, by position, and the versions that stand at the cap, as explain flags them.
    std::vector<const TracedText*> entriesRead(kEntriesListed + 1, nullptr);
    std::vector<std::pair<Spot, std::size_t>> capped;
    bool noMatch = false;
    for (const report::TracedStep& step : record.steps()) {
        noMatch = noMatch || std::holds_alternative<TracedNoDecision>(step);
        const auto* text = std::get_if<TracedText>(&step);
        if (text == nullptr) continue;
        if (text->role == TextRole::kEntry && text->entry <= kEntriesListed) entriesRead[text->entry] = text;
        if (text->status != ParseStatus::kRead) continue;
        for (const auto& [version, value] : {std::pair(text->version, text->versionValue),
                                             std::pair(text->requiredVersion, text->requiredValue)})
            if (const auto spot = texts.Find(version.value); value == kDigitValueMax && spot)
                capped.emplace_back(*spot, version.value.size());
    }
    // Every entry of a list as the walk cuts it, whether the walk reached it or not.
    std::size_t position = 0;
    out += ",\"entries\":[";
    if (kind != nullptr && kind->family != Family::kSystem && !texts.installed().empty()) {
        for (const std::string_view entry : SplitText(texts.installed(), ",")) {
            ++position;
            if (position > kEntriesListed) continue;
            const TracedText* read = entriesRead[position];
            if (position > 1) out += ',';
            out += "{\"position\":";
            AppendNumber(out, static_cast<std::int64_t>(position));
            out += ",\"at\":";
            AppendNumber(out, static_cast<std::int64_t>(entry.data() - texts.installed().data()));
            out += ",\"text\":";
            report::AppendJsonString(out, entry);
            out += ",\"parsed\":";
            AppendBool(out, read != nullptr);
            out += ",\"record\":";
            AppendRecord(out, read, texts);
            out += '}';
        }
    }
    out += "],\"entryCount\":";
    AppendNumber(out, static_cast<std::int64_t>(position));
    const TracedDecision* decision = record.decision();
    out += ",\"decides\":";
    AppendNumber(out, decision == nullptr ? 0 : static_cast<std::int64_t>(decision->entry));
    out += ",\"noMatch\":";
    AppendBool(out, noMatch);
    out += ",\"nameless\":";
    if (decision != nullptr && decision->nameless) {
        out += "{\"from\":";
        AppendNumber(out, static_cast<std::int64_t>(decision->hiddenFrom));
        out += ",\"hidden\":";
        AppendNumber(out, static_cast<std::int64_t>(decision->hidden));
        out += '}';
    } else {
        out += "null";
    }
    out += ",\"refused\":";
    std::optional<Spot> refused;
    if (answer != nullptr && answer->rule == Rule::kByteOutside)
        refused = texts.Find(answer->text.substr(answer->offset, 1));
    if (refused)
        AppendSpotOf(out, *refused);
    else
        out += "null";
    out += ",\"capped\":[";
    for (std::size_t i = 0; i < capped.size(); ++i) {
        if (i > 0) out += ',';
        AppendSpotOf(out, capped[i].first, capped[i].second);
    }
    out += "]}";
    return out;
}

// {"status":N,"out":"...","err":"..."}: what a command wrote on its two streams, and its exit status.
std::string RunJson(int status) {
    std::string out = "{\"status\":";
    AppendNumber(out, status);
    out += ",\"out\":";
    report::AppendJsonString(out, ConsoleOut());
    out += ",\"err\":";
    report::AppendJsonString(out, ConsoleErr());
    out += '}';
    return out;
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

// The explanation of `brimsel check --explain` and what its lines point at, as JSON.
BRIMSEL_WASM_EXPORT(brimsel_explain)
std::size_t BrimselExplain(const char* candidate, std::size_t candidateSize, const char* installed,
                           std::size_t installedSize, const char* kind, std::size_t kindSize) {
    std::string held[3];
    const char* const texts[3] = {Argument(held[0], candidate, candidateSize),
                                  Argument(held[1], installed, installedSize), Argument(held[2], kind, kindSize)};
    const Texts spots(texts[0] == nullptr ? std::string_view() : std::string_view(held[0].c_str()),
                      texts[1] == nullptr ? std::string_view() : std::string_view(held[1].c_str()));
    report::CallRecord record;
    report::Explanation explanation;
    explanation.result = Judge(texts[0], texts[1], texts[2], &record);
    explanation.lines = report::ExplanationLines(record);
    ConsoleReset({});
    report::WriteExplanation(stdout, explanation);
    std::fflush(stdout);
    const KindEntry* found = texts[2] == nullptr ? nullptr : FindKind(texts[2]);
    return Give(ExplanationJson(explanation.result, ConsoleOut(), record, spots, found));
}

// `brimsel batch --json` with the catalogue as its standard input.
BRIMSEL_WASM_EXPORT(brimsel_batch) std::size_t BrimselBatch(const char* catalogue, std::size_t size) {
    ConsoleReset(std::string_view(catalogue, size));
    cli::BatchOptions options;
    options.json = true;
    const int status = cli::RunBatch(stdin, stdout, stderr, options);
    std::fflush(stdout);
    std::fflush(stderr);
    return Give(RunJson(status));
}

// `brimsel lint --json [--kind KIND]` with the catalogue as its standard input; a null kind reads the
// batch format.
BRIMSEL_WASM_EXPORT(brimsel_lint)
std::size_t BrimselLint(const char* catalogue, std::size_t size, const char* kind, std::size_t kindSize) {
    ConsoleReset(std::string_view(catalogue, size));
    cli::LintOptions options;
    options.json = true;
    std::string keyword;
    if (kind != nullptr) {
        options.kind = FindKind(Argument(keyword, kind, kindSize));
        if (options.kind == nullptr) return Give(RunJson(-1));
    }
    const int status = cli::RunLint({}, stdin, stdout, stderr, options);
    std::fflush(stdout);
    std::fflush(stderr);
    return Give(RunJson(status));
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
