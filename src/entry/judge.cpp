// Judge: the empty-text rules, the kind keyword, the nothing-installed rule, then the kind's check.
#include "entry/judge.h"

#include <string_view>

#include "brimsel.h"
#include "entry/kind_table.h"
#include "shared/mode.h"
#include "text/text_length.h"

namespace brimsel {
namespace {

std::string_view TextOf(const char* text) noexcept {
    return text == nullptr ? std::string_view() : std::string_view(text, TextLength(text));
}

}  // namespace

int Judge(const char* candidate, const char* installed, const char* kind, Trace* trace) noexcept {
    return JudgeTexts(TextOf(candidate), TextOf(installed), kind, trace);
}

int JudgeTexts(std::string_view candidateText, std::string_view installedText, const char* kind,
               Trace* trace) noexcept {
    // The kind is not looked at when both texts are empty.
    if (candidateText.empty() && installedText.empty()) return Answer(trace, RESULT_SKIP, Rule::kBothEmpty);
    if (candidateText.empty()) return Answer(trace, RESULT_INVALID, Rule::kCandidateEmpty);
    const KindEntry* entry = kind == nullptr ? nullptr : FindKind(kind);
    if (entry == nullptr) return Answer(trace, RESULT_INVALID, Rule::kUnknownKind, UnknownKeyword{kind});
    if constexpr (kTraced) {
        if (trace != nullptr) [[unlikely]]
            trace->Kind(entry->keyword, entry->family, entry->mode);
    }
    // Nothing installed: the mode alone answers, and the candidate is neither tested nor read.
    if (installedText.empty())
        return Answer(trace, entry->mode == Mode::kInstall ? RESULT_APPLY : RESULT_SKIP, Rule::kNothingInstalled,
                      InMode{entry->mode});
    return entry->check(candidateText, installedText, entry->mode, trace);
}

}  // namespace brimsel
