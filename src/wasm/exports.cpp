// The WebAssembly module's exports: every call that the page's script makes, over the library and the
// command line's own explain, lint, batch, compare and value routines.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brimsel.h"
#include "cli/batch/batch.h"
#include "cli/compare/version_compare.h"
#include "cli/explain/explain.h"
#include "cli/explain/trace_lines.h"
#include "cli/fields/lint_fields.h"
#include "cli/io/json.h"
#include "cli/lint/lint.h"
#include "entry/judge.h"
#include "shared/result_name.h"
#include "shared/trace.h"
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

// A record's field as a check read it: its text, and its offset when it stands in the call's text.
struct Field {
    std::string_view text;
    std::optional<std::size_t> at;
};

struct Record {
    std::vector<Field> texts;          // name, version, [state,] required name, required version
    std::vector<std::int64_t> values;  // the version's and the required version's
    std::optional<bool> isOn;          // OPTION only
};

// What the page shows of a traced call beside its lines: read off the pieces of the checks' notes.
struct Reading {
    bool installMode = true;
    bool kindKnown = false;
    bool unknownKind = false;
    std::optional<Record> candidate;
    std::optional<Record> installed;             // SYSTEM's one installed text
    std::vector<std::optional<Record>> entries;  // by position - 1, as far as the walk read
    std::size_t parsed = 0;                      // the last entry that the walk began to parse
    std::size_t decides = 0;
    std::optional<std::size_t> namelessFrom;
    bool noMatch = false;
    std::optional<Spot> refused;
    struct Capped {
        Spot spot;
        std::size_t size;
    };
    std::vector<Capped> capped;
};

bool IsText(const TracePiece& piece, std::string_view text) noexcept {
    return piece.kind == TracePiece::Kind::kText && piece.text == text;
}

// Hands every line on to the command line's own formatting and reads what the page marks from its pieces.
class PageTrace final : public Trace {
public:
    explicit PageTrace(const Texts& texts) : texts_(texts) {}

    void Line(const TracePiece* pieces, std::size_t count) noexcept override {
        lines.Line(pieces, count);
        Read(pieces, count);
    }

    cli::TraceLines lines;
    Reading reading;

private:
    void Read(const TracePiece* pieces, std::size_t count) noexcept {
        for (std::size_t i = 0; i < count; ++i) {
            const TracePiece& piece = pieces[i];
            if (piece.kind == TracePiece::Kind::kByteAt) {
                if (auto spot = texts_.Find(piece.text)) {
                    spot->at += static_cast<std::size_t>(piece.number);
                    reading.refused = spot;
                }
            } else if (piece.kind == TracePiece::Kind::kCappedValue) {
                if (const auto spot = texts_.Find(piece.text)) reading.capped.push_back({*spot, piece.text.size()});
            } else if (piece.kind == TracePiece::Kind::kNamelessDecides) {
                reading.namelessFrom = static_cast<std::size_t>(piece.number);
            } else if (piece.kind == TracePiece::Kind::kUnknownKind) {
                reading.unknownKind = true;
            }
        }
        if (count == 0) return;
        const TracePiece& first = pieces[0];
        if (count >= 3 && IsText(first, "kind ") && pieces[1].kind == TracePiece::Kind::kQuoted) {
            reading.kindKnown = true;
            reading.installMode = IsText(pieces[2], ", install mode");
        } else if (count >= 2 && IsText(first, "parsing entry ") && pieces[1].kind == TracePiece::Kind::kNumber) {
            reading.parsed = static_cast<std::size_t>(pieces[1].number);
        } else if (count == 3 && IsText(first, "entry ") && pieces[1].kind == TracePiece::Kind::kNumber &&
                   IsText(pieces[2], " decides")) {
            reading.decides = static_cast<std::size_t>(pieces[1].number);
        } else if (count >= 1 && first.kind == TracePiece::Kind::kText && first.text.starts_with("no entry matches")) {
            reading.noMatch = true;
        } else if (count >= 2 && first.kind == TracePiece::Kind::kLabeled && IsText(pieces[1], ": name ")) {
            Describe(first, pieces + 2, count - 2);
        }
    }

    // A record's line: its quoted fields, its digit values, and the on or off of an OPTION state.
    void Describe(const TracePiece& whose, const TracePiece* pieces, std::size_t count) noexcept {
        Record record;
        for (std::size_t i = 0; i < count; ++i) {
            const TracePiece& piece = pieces[i];
            if (piece.kind == TracePiece::Kind::kQuoted) {
                const auto spot = texts_.Find(piece.text);
                record.texts.push_back({piece.text, spot ? std::optional(spot->at) : std::nullopt});
            } else if (piece.kind == TracePiece::Kind::kNumber) {
                record.values.push_back(piece.number);
            } else if (IsText(piece, " (on)") || IsText(piece, " (off)")) {
                record.isOn = IsText(piece, " (on)");
            }
        }
        if (whose.text == "candidate") {
            reading.candidate = std::move(record);
        } else if (whose.text == "installed") {
            reading.installed = std::move(record);
        } else if (whose.number > 0) {
            const auto position = static_cast<std::size_t>(whose.number);
            if (reading.entries.size() < position) reading.entries.resize(position);
            reading.entries[position - 1] = std::move(record);
        }
    }

    const Texts& texts_;
};

void AppendNumber(std::string& out, std::int64_t number) { out += std::to_string(number); }

void AppendSpot(std::string& out, const std::optional<std::size_t>& at) {
    if (at)
        AppendNumber(out, static_cast<std::int64_t>(*at));
    else
        out += "null";
}

void AppendRecord(std::string& out, const std::optional<Record>& record) {
    if (!record) {
        out += "null";
        return;
    }
    out += "{\"fields\":[";
    for (std::size_t i = 0; i < record->texts.size(); ++i) {
        if (i > 0) out += ',';
        out += "{\"text\":";
        cli::AppendJsonString(out, record->texts[i].text);
        out += ",\"at\":";
        AppendSpot(out, record->texts[i].at);
        out += '}';
    }
    out += "],\"values\":[";
    for (std::size_t i = 0; i < record->values.size(); ++i) {
        if (i > 0) out += ',';
        AppendNumber(out, record->values[i]);
    }
    out += "],\"on\":";
    out += !record->isOn ? "null" : *record->isOn ? "true" : "false";
    out += '}';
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

std::string ExplanationJson(int result, const std::string& written, const Reading& reading, const Texts& texts,
                            std::optional<cli::TextKind> kind) {
    std::string out = "{\"result\":";
    AppendNumber(out, result);
    out += ",\"name\":";
    cli::AppendJsonString(out, ResultName(result));
    out += ",\"explanation\":";
    cli::AppendJsonString(out, written);
    out += ",\"kind\":";
    if (kind)
        cli::AppendJsonString(out, cli::KindName(*kind));
    else
        out += "null";
    out += ",\"mode\":";
    out += !reading.kindKnown ? "null" : reading.installMode ? "\"install\"" : "\"update-check\"";
    out += ",\"unknownKind\":";
    out += reading.unknownKind ? "true" : "false";
    out += ",\"candidate\":";
    AppendRecord(out, reading.candidate);
    out += ",\"installed\":";
    AppendRecord(out, reading.installed);
    // Every entry of a list as the walk cuts it, whether the walk reached it or not.
    std::size_t position = 0;
    out += ",\"entries\":[";
    if (kind && *kind != cli::TextKind::kSystem && !texts.installed().empty()) {
        for (const std::string_view entry : SplitText(texts.installed(), ",")) {
            ++position;
            if (position > kEntriesListed) continue;
            if (position > 1) out += ',';
            out += "{\"position\":";
            AppendNumber(out, static_cast<std::int64_t>(position));
            out += ",\"at\":";
            AppendNumber(out, static_cast<std::int64_t>(entry.data() - texts.installed().data()));
            out += ",\"text\":";
            cli::AppendJsonString(out, entry);
            out += ",\"parsed\":";
            out += position <= reading.parsed ? "true" : "false";
            out += ",\"record\":";
            AppendRecord(out, position <= reading.entries.size() ? reading.entries[position - 1] : std::nullopt);
            out += '}';
        }
    }
    out += "],\"entryCount\":";
    AppendNumber(out, static_cast<std::int64_t>(position));
    out += ",\"decides\":";
    AppendNumber(out, static_cast<std::int64_t>(reading.decides));
    out += ",\"noMatch\":";
    out += reading.noMatch ? "true" : "false";
    out += ",\"namelessFrom\":";
    AppendSpot(out, reading.namelessFrom);
    out += ",\"refused\":";
    if (reading.refused)
        AppendSpotOf(out, *reading.refused);
    else
        out += "null";
    out += ",\"capped\":[";
    for (std::size_t i = 0; i < reading.capped.size(); ++i) {
        if (i > 0) out += ',';
        AppendSpotOf(out, reading.capped[i].spot, reading.capped[i].size);
    }
    out += "]}";
    return out;
}

// {"status":N,"out":"...","err":"..."}: what a command wrote on its two streams, and its exit status.
std::string RunJson(int status) {
    std::string out = "{\"status\":";
    AppendNumber(out, status);
    out += ",\"out\":";
    cli::AppendJsonString(out, ConsoleOut());
    out += ",\"err\":";
    cli::AppendJsonString(out, ConsoleErr());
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

// The explanation of `brimsel check --explain` and the marks of the page, as JSON.
BRIMSEL_WASM_EXPORT(brimsel_explain)
std::size_t BrimselExplain(const char* candidate, std::size_t candidateSize, const char* installed,
                           std::size_t installedSize, const char* kind, std::size_t kindSize) {
    std::string held[3];
    const char* const texts[3] = {Argument(held[0], candidate, candidateSize),
                                  Argument(held[1], installed, installedSize), Argument(held[2], kind, kindSize)};
    const Texts spots(texts[0] == nullptr ? std::string_view() : std::string_view(held[0].c_str()),
                      texts[1] == nullptr ? std::string_view() : std::string_view(held[1].c_str()));
    PageTrace trace(spots);
    cli::Explanation explanation;
    explanation.result = Judge(texts[0], texts[1], texts[2], &trace);
    explanation.lines = std::move(trace.lines.lines);
    ConsoleReset({});
    cli::WriteExplanation(stdout, explanation);
    std::fflush(stdout);
    const std::optional<cli::TextKind> textKind =
        texts[2] == nullptr ? std::nullopt : cli::KindOfKeyword(std::string_view(texts[2]));
    return Give(ExplanationJson(explanation.result, ConsoleOut(), trace.reading, spots, textKind));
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
    if (kind != nullptr) {
        options.kind = cli::KindOfKeyword(std::string_view(kind, kindSize));
        if (!options.kind) return Give(RunJson(-1));
    }
    const int status = cli::RunLint({}, stdin, stdout, stderr, options);
    std::fflush(stdout);
    std::fflush(stderr);
    return Give(RunJson(status));
}

// `brimsel value TEXT`: the digit value and its note, as the tool prints it.
BRIMSEL_WASM_EXPORT(brimsel_value) std::size_t BrimselValue(const char* text, std::size_t size) {
    std::string held;
    return Give(cli::DescribeValue(Operand(held, text, size)));
}

// `brimsel compare A OP B`: 1 when the comparison holds, 0 when not, -1 when OP is none of the six.
BRIMSEL_WASM_EXPORT(brimsel_compare)
int BrimselCompare(const char* a, std::size_t aSize, const char* relation, std::size_t relationSize, const char* b,
                   std::size_t bSize) {
    std::string held[3];
    const auto op = cli::OperatorOf(Operand(held[1], relation, relationSize));
    if (!op) return -1;
    return cli::CompareVersions(Operand(held[0], a, aSize), *op, Operand(held[2], b, bSize)) ? 1 : 0;
}
