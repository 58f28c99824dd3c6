// CallReport: each step kept in its place, the entries of a list one at a time.
#include "report/call/call_report.h"

#include "entry/judge.h"

namespace brimsel::report {

int CallReport::Judge(const char* candidate, const char* installed, const char* kind) noexcept {
    Clear();
    return brimsel::Judge(candidate, installed, kind, this);
}

int CallReport::JudgeTexts(std::string_view candidate, std::string_view installed, const char* kind) noexcept {
    Clear();
    return brimsel::JudgeTexts(candidate, installed, kind, this);
}

void CallReport::Clear() noexcept {
    kind_.held = false;
    answer_.held = false;
    decision_.held = false;
    none_.held = false;
    hasCandidate_ = false;
    hasInstalled_ = false;
    entriesRead_ = 0;
    EntryRooms();
}

void CallReport::Kind(std::string_view keyword, Family family, Mode mode) noexcept {
    // Field by field: a record built apart and copied is read back wider than it was written, which stalls.
    kind_.step.keyword = keyword;
    kind_.step.family = family;
    kind_.step.mode = mode;
    kind_.held = true;
    Tell(kind_.step);
}

void CallReport::Read(const TracedText& text) noexcept {
    TracedText& kept = Room(text.role);
    if (&kept != &text) kept = text;
    switch (text.role) {
        case TextRole::kCandidate: hasCandidate_ = true; break;
        case TextRole::kInstalled: hasInstalled_ = true; break;
        case TextRole::kList:
        case TextRole::kEntry:
            ++entriesRead_;
            EntryRooms();
            break;
    }
    Tell(kept);
}

void CallReport::Decides(const TracedDecision& decision) noexcept {
    decision_.Keep(decision);
    Tell(decision_.step);
}

void CallReport::NoneDecides(const TracedNoDecision& none) noexcept {
    none_.Keep(none);
    Tell(none);
}

void CallReport::Answer(const TracedAnswer& answer) noexcept {
    answer_.Keep(answer);
    Tell(answer_.step);
}

}  // namespace brimsel::report
