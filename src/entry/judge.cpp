// Judge: the empty-text rules and the kind table.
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

int Dispatch(std::string_view candidate, std::string_view installed, const char* kind, Trace* trace) noexcept {
    if (candidate.empty() && installed.empty())
        return Verdict(trace, RESULT_SKIP, "both texts are empty");
    if (candidate.empty()) return Verdict(trace, RESULT_INVALID, "the candidate is empty");
    if (const KindEntry* entry = kind == nullptr ? nullptr : FindKind(kind); entry != nullptr) {
        Note(trace, "kind ", Quoted{entry->keyword},
             entry->mode == kInstallMode ? ", install mode" : ", update-check mode");
        return entry->check(candidate, installed, entry->mode, trace);
    }
    return Verdict(trace, RESULT_INVALID, UnknownKind{kind});
}

}  // namespace

int Judge(const char* candidate, const char* installed, const char* kind, Trace* trace) noexcept {
    return Dispatch(TextOf(candidate), TextOf(installed), kind, trace);
}

}  // namespace brimsel
