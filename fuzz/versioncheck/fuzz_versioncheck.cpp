// Fuzzes Versioncheck: any candidate, installed text and kind, each possibly null, held against the plain
// reading of the rules and against whole-call rules.
//
// Input: a selector byte, then CANDIDATE \0 INSTALLED \0 KIND. The selector's low three bits pick the
// kind (0 to 5 the keywords in table order, 6 the KIND text, 7 null); 0x40 makes the candidate null
// and 0x80 the installed text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "brimsel.h"
#include "report/call/call_record.h"
#include "report/explain/explain.h"
#include "report/lint/lint_call.h"
#include "entry/judge.h"
#include "entry/kind_table.h"
#include "shared/mode.h"
#include "shared/trace.h"
#include "reference/reference.h"

namespace {

using brimsel::kKindTable;

struct Call {
    std::string candidate;
    std::string installed;
    std::string kind;
    bool nullCandidate = false;
    bool nullInstalled = false;
    bool nullKind = false;

    const char* Candidate() const { return nullCandidate ? nullptr : candidate.c_str(); }
    const char* Installed() const { return nullInstalled ? nullptr : installed.c_str(); }
    const char* Kind() const { return nullKind ? nullptr : kind.c_str(); }
    bool NothingInstalled() const { return nullInstalled || installed.empty(); }
    bool NoCandidate() const { return nullCandidate || candidate.empty(); }
};

std::string Show(const char* text) {
    if (text == nullptr) return "(null)";
    std::string shown = "\"";
    for (const char* p = text; *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
            shown += static_cast<char>(byte);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
    }
    return shown + "\"";
}

int Run(const Call& call) { return Versioncheck(call.Candidate(), call.Installed(), call.Kind()); }

[[noreturn]] void Fail(const char* rule, const Call& call, int got, const Call* other = nullptr, int otherGot = 0) {
    std::fprintf(stderr, "broken: %s\n  call: %s %s %s -> %d\n", rule, Show(call.Candidate()).c_str(),
                 Show(call.Installed()).c_str(), Show(call.Kind()).c_str(), got);
    if (other != nullptr)
        std::fprintf(stderr, "  against: %s %s %s -> %d\n", Show(other->Candidate()).c_str(),
                     Show(other->Installed()).c_str(), Show(other->Kind()).c_str(), otherGot);
    std::abort();
}

void ExpectSame(const char* rule, const Call& call, int got, const Call& other) {
    const int otherGot = Run(other);
    if (otherGot != got) Fail(rule, call, got, &other, otherGot);
}

Call Decode(const std::uint8_t* data, std::size_t size) {
    Call call;
    if (size == 0) return call;
    const std::uint8_t selector = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string* field[] = {&call.candidate, &call.installed, &call.kind};
    std::size_t start = 0;
    for (std::size_t i = 0; i < 3 && start <= rest.size(); ++i) {
        const std::size_t end = i < 2 ? std::min(rest.find('\0', start), rest.size()) : rest.size();
        *field[i] = std::string(rest.substr(start, end - start));
        start = end + 1;
    }
    // A text ends at its first zero byte, as the host's would.
    call.kind.resize(std::string_view(call.kind.c_str()).size());
    const unsigned pick = selector & 7u;
    if (pick < kKindTable.size()) call.kind = std::string(kKindTable[pick].keyword);
    call.nullKind = pick == 7;
    call.nullCandidate = (selector & 0x40u) != 0;
    call.nullInstalled = (selector & 0x80u) != 0;
    return call;
}

const brimsel::KindEntry* KindOf(const Call& call) {
    if (call.nullKind) return nullptr;
    for (const brimsel::KindEntry& entry : kKindTable)
        if (call.kind == entry.keyword) return &entry;
    return nullptr;
}

// The position of the entry that the record says decided, or 0.
std::size_t DecidingEntry(const brimsel::report::CallRecord& record) {
    const brimsel::TracedDecision* decision = record.decision();
    return decision == nullptr ? 0 : decision->entry;
}

// Where entry `number` (1-based) of the ","-separated list ends, counted by hand.
std::size_t EndOfEntry(std::string_view list, std::size_t number) {
    std::size_t start = 0;
    for (std::size_t i = 1; i < number; ++i) start = list.find(',', start) + 1;
    return std::min(list.find(',', start), list.size());
}

void CheckEntriesBehindTheDecidingOne(const Call& call, int got, const brimsel::KindEntry& kind) {
    brimsel::report::CallRecord record;
    brimsel::Judge(call.Candidate(), call.Installed(), call.Kind(), &record);
    const std::size_t deciding = DecidingEntry(record);
    if (deciding == 0) return;
    const std::size_t end = EndOfEntry(call.installed, deciding);
    const std::string kept = call.installed.substr(0, end);
    // Malformed, matching and other entries, all within the list's bytes.
    const std::string behind = kind.check == brimsel::CheckOption
                                   ? ",&,-1,=,OPTX-9=ON&Z 9," + call.candidate + ",=OFF"
                                   : ",&,-1,X-9&Z 9," + call.candidate + ",7";
    Call other = call;
    other.installed = kept + behind;
    ExpectSame("entries behind the deciding one never change the answer", call, got, other);
    const bool decidingIsEmpty = end == 0 || call.installed[end - 1] == ',';
    if (!decidingIsEmpty) {
        other.installed = kept;
        ExpectSame("dropping the entries behind the deciding one never changes the answer", call, got, other);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Call call = Decode(data, size);
    const int got = Run(call);
    if (got != RESULT_APPLY && got != RESULT_SKIP && got != RESULT_NOT_APPLICABLE && got != RESULT_INVALID)
        Fail("the answer is one of the four codes", call, got);
    if (const int expected = brimsel::reference::Versioncheck(call.Candidate(), call.Installed(), call.Kind());
        got != expected) {
        std::fprintf(stderr, "the rules answer %d\n", expected);
        Fail("the answer is the rules' answer", call, got);
    }

    {
        brimsel::report::CallRecord record;
        const int traced = brimsel::Judge(call.Candidate(), call.Installed(), call.Kind(), &record);
        if (traced != got) Fail("a trace never changes the answer", call, traced);
    }

    // The faces' report: the explanation answers the same and ends in its one rule; each finding states the
    // call's answer and lies within the text it names.
    {
        const brimsel::report::Explanation explanation = brimsel::report::Explain(call.Candidate(), call.Installed(), call.Kind());
        if (explanation.result != got) Fail("an explanation answers as the call does", call, explanation.result);
        if (explanation.lines.empty() || explanation.lines.back().rfind("rule: ", 0) != 0)
            Fail("an explanation ends in its rule", call, got);
        const std::vector<std::string> files = {"<fuzz>"};
        brimsel::report::Linter linter(files);
        std::vector<brimsel::report::Finding> findings;
        const brimsel::report::TextSpot spot{1, 1, {}};
        linter.Call(brimsel::report::BatchCall{call.Candidate(), call.Installed(), call.Kind()},
                    brimsel::report::CallSpots{spot, spot, spot}, 0, findings);
        for (const brimsel::report::Finding& finding : findings) {
            if (finding.callAnswer && *finding.callAnswer != got) Fail("a finding states the call's answer", call, got);
            const std::size_t size = finding.text == brimsel::report::FindingText::kCandidate   ? call.candidate.size()
                                     : finding.text == brimsel::report::FindingText::kInstalled ? call.installed.size()
                                                                                                 : call.kind.size();
            if (finding.offset > size || (!finding.note.empty() && finding.noteOffset > size))
                Fail("a finding lies within the text it names", call, got);
        }
    }

    // A null text answers like an empty one.
    Call swapped = call;
    if (call.nullCandidate || call.candidate.empty()) {
        swapped.nullCandidate = !call.nullCandidate;
        swapped.candidate.clear();
        ExpectSame("a null candidate answers like an empty one", call, got, swapped);
        swapped = call;
    }
    if (call.nullInstalled || call.installed.empty()) {
        swapped.nullInstalled = !call.nullInstalled;
        swapped.installed.clear();
        ExpectSame("a null installed text answers like an empty one", call, got, swapped);
        swapped = call;
    }
    if (call.nullKind || call.kind.empty()) {
        swapped.nullKind = !call.nullKind;
        swapped.kind.clear();
        ExpectSame("a null kind answers like an empty one", call, got, swapped);
    }

    const brimsel::KindEntry* kind = KindOf(call);
    if (call.NoCandidate()) {
        const int expected = call.NothingInstalled() ? RESULT_SKIP : RESULT_INVALID;
        if (got != expected) Fail("an empty candidate answers SKIP, or INVALID with something installed", call, got);
        return 0;
    }
    if (kind == nullptr) {
        if (got != RESULT_INVALID) Fail("a kind that is none of the six answers INVALID", call, got);
        return 0;
    }
    if (call.NothingInstalled()) {
        const int expected = kind->mode == brimsel::Mode::kInstall ? RESULT_APPLY : RESULT_SKIP;
        if (got != expected) Fail("with nothing installed the mode alone answers", call, got);
        return 0;
    }

    // With something installed, SYSTEM answers alike in both modes.
    Call install = call;
    Call updateCheck = call;
    install.kind = "SYSTEM";
    updateCheck.kind = "SYSTEM_UPDATESCHECK";
    ExpectSame("with something installed, SYSTEM and SYSTEM_UPDATESCHECK answer alike", install, Run(install),
               updateCheck);

    if (kind->check == brimsel::CheckOption || kind->check == brimsel::CheckAddin)
        CheckEntriesBehindTheDecidingOne(call, got, *kind);
    return 0;
}
