// VersioncheckW: the wide entry, for hosts that hand over UTF-16 texts.
#include <cstddef>
#include <string_view>

#include "brimsel.h"
#include "entry/judge.h"
#include "entry/realign_stack.h"
#include "text/narrowed_text.h"

namespace brimsel {
namespace {

using Unit = BRIMSEL_CHAR16;

// Candidate and installed text together, each with its zero: twice the longest text of a large-strings NSIS.
constexpr std::size_t kTextsRoom = 16384;
// The longest keyword is 19 bytes: a kind that fills this room, cut, still spells none.
constexpr std::size_t kKindRoom = 24;
// What stands for a text too long for the room: a byte outside every set, which no kind's check accepts.
constexpr std::string_view kOverlong{&kNarrowedOutsideAscii, 1};

// A text narrowed into the free part of the room; empty for a null or empty text. One too long for what is left
// stands as a refused byte: a call that reads it answers RESULT_INVALID, and the rules that read none answer as ever.
std::string_view Take(const Unit* text, char*& free, std::size_t& left) noexcept {
    if (text == nullptr || text[0] == 0) return {};
    if (left == 0) return kOverlong;
    const Narrowed narrowed = NarrowInto(text, free, left);
    if (!narrowed.fits) return kOverlong;
    const std::string_view taken{free, narrowed.length};
    free += narrowed.length + 1;
    left -= narrowed.length + 1;
    return taken;
}

int JudgeWide(const Unit* candidate, const Unit* installed, const Unit* kind) noexcept {
    alignas(16) char texts[kTextsRoom];
    char* free = texts;
    std::size_t left = kTextsRoom;
    const std::string_view candidateText = Take(candidate, free, left);
    const std::string_view installedText = Take(installed, free, left);
    char kindText[kKindRoom];
    if (kind != nullptr && !NarrowInto(kind, kindText, kKindRoom).fits) kindText[kKindRoom - 1] = 0;
    return JudgeTexts(candidateText, installedText, kind == nullptr ? nullptr : kindText, nullptr);
}

}  // namespace
}  // namespace brimsel

extern "C" BRIMSEL_REALIGN_STACK int BRIMSEL_CALL VersioncheckW(const BRIMSEL_CHAR16* candidate,
                                                                const BRIMSEL_CHAR16* installed,
                                                                const BRIMSEL_CHAR16* kind) noexcept {
    return brimsel::JudgeWide(candidate, installed, kind);
}
