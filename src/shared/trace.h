// Trace: what a traced call reports of the steps it takes, as identifiers with values; the tools word them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "brimsel.h"
#include "shared/mode.h"
#include "shared/parse_status.h"

namespace brimsel {

// The shipped library is built without the trace (BRIMSEL_UNTRACED): there every report below compiles to nothing,
// so that it carries neither their code nor their cost. The tools link a build of the same sources with them.
#if defined(BRIMSEL_UNTRACED)
inline constexpr bool kTraced = false;
#else
inline constexpr bool kTraced = true;
#endif

// The family of rules that a kind keyword selects.
#define BRIMSEL_ENTRY(name) name,
enum class Family : std::uint8_t {
#include "shared/families.def"
};
#undef BRIMSEL_ENTRY
#define BRIMSEL_ENTRY(name) +1
inline constexpr std::uint8_t kFamilyCount = 0
#include "shared/families.def"
    ;
#undef BRIMSEL_ENTRY

// The text that a step concerns.
#define BRIMSEL_ENTRY(name) name,
enum class TextRole : std::uint8_t {
#include "shared/text_roles.def"
};
#undef BRIMSEL_ENTRY
#define BRIMSEL_ENTRY(name) +1
inline constexpr std::uint8_t kTextRoleCount = 0
#include "shared/text_roles.def"
    ;
#undef BRIMSEL_ENTRY

// The rule that gave a call's answer. Each rule's values are named beside it.
#define BRIMSEL_ENTRY(name) name,
enum class Rule : std::uint8_t {
#include "shared/rules.def"
};
#undef BRIMSEL_ENTRY
#define BRIMSEL_ENTRY(name) +1
inline constexpr std::uint8_t kRuleCount = 0
#include "shared/rules.def"
    ;
#undef BRIMSEL_ENTRY

// The requirement half of a rule: how the candidate's required value fared against the one it is held to.
#define BRIMSEL_ENTRY(name) name,
enum class Requirement : std::uint8_t {
#include "shared/requirements.def"
};
#undef BRIMSEL_ENTRY
#define BRIMSEL_ENTRY(name) +1
inline constexpr std::uint8_t kRequirementCount = 0
#include "shared/requirements.def"
    ;
#undef BRIMSEL_ENTRY

// A field of a parsed text: its bytes, and their offset in the text, or kDefault for what the rules supply.
struct TracedField {
    static constexpr std::size_t kDefault = ~std::size_t{0};
    std::string_view value;
    std::size_t offset = kDefault;
};

// A text as its kind read it; the fields hold only when status is kRead.
struct TracedText {
    TextRole role = TextRole::kCandidate;
    std::size_t entry = 0;   // its position in the list, from 1; 0 for a text of its own
    std::size_t offset = 0;  // of an entry in the installed list
    std::string_view text;
    ParseStatus status = ParseStatus::kRead;
    TracedField name, version, requiredName, requiredVersion;
    std::int32_t versionValue = 0;   // DigitValue of the version
    std::int32_t requiredValue = 0;  // and of the required version
    bool hasState = false;           // OPTION's state word and flag follow
    TracedField state;
    bool isOn = false;
};

// The entry of a list that decided; a nameless one decides for every candidate and hides those behind it.
struct TracedDecision {
    std::size_t entry = 0;
    std::string_view text;
    bool nameless = false;
    std::size_t hidden = 0;      // entries behind it, never read
    std::size_t hiddenFrom = 0;  // the offset in the list where they begin
};

// No entry of a list decided; the last one read, 0 and empty when the list has none.
struct TracedNoDecision {
    std::size_t last = 0;
    std::string_view lastText;
};

// The answer and the rule that gave it, with the values it compared.
struct TracedAnswer {
    int result = 0;
    Rule rule = Rule::kBothEmpty;
    Requirement requirement = Requirement::kNotTested;
    Mode mode = Mode::kInstall;
    std::int32_t candidateValue = 0;  // the versions compared
    std::int32_t heldValue = 0;       // the installed text's or the entry's
    std::int32_t requiredValue = 0;   // the candidate's required version
    std::int32_t heldRequired = 0;    // the required version it is held to
    std::size_t entry = 0;            // the entry concerned; 0 for none
    TextRole role = TextRole::kCandidate;
    ParseStatus reason = ParseStatus::kRead;
    std::string_view text;            // the text holding a refused byte, or the unknown kind
    std::size_t offset = 0;           // of the refused byte
    std::string_view requiredName;    // the candidate's required name
    std::string_view heldName;        // the name it is compared with
    bool nullKind = false;
};

// Implemented by whoever reads traces (the command line); the exported call passes none.
class Trace {
public:
    virtual void Kind(std::string_view keyword, Family family, Mode mode) noexcept = 0;
    // Where the call writes the next text it reads, in that role, before it reports it by Read: a trace keeps
    // each text where it was written, so that none is copied.
    TracedText& Room(TextRole role) const noexcept { return *rooms_[static_cast<std::uint8_t>(role)]; }
    virtual void Read(const TracedText& text) noexcept = 0;
    // Where the call writes the entry that decided before it reports it by Decides.
    TracedDecision& DecisionRoom() const noexcept { return *decisionRoom_; }
    virtual void Decides(const TracedDecision& decision) noexcept = 0;
    virtual void NoneDecides(const TracedNoDecision& none) noexcept = 0;
    // Where the call writes its answer before it reports it by Answer, as it writes a text in its room.
    TracedAnswer& AnswerRoom() const noexcept { return *answerRoom_; }
    virtual void Answer(const TracedAnswer& answer) noexcept = 0;

protected:
    Trace() = default;
    // The rooms point into the trace itself: a copy would write into the one it was copied from.
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;
    ~Trace() = default;

    // Each role's room, set by the trace before a call and moved by it as it keeps the texts read: a call asks
    // for its room without a virtual call.
    TracedText* rooms_[kTextRoleCount] = {};
    TracedAnswer* answerRoom_ = nullptr;
    TracedDecision* decisionRoom_ = nullptr;
};

// The values that a rule hands to Answer, each filling its part of the traced answer.
struct Versions {
    std::int32_t candidate;
    std::int32_t held;
};
struct Required {
    std::int32_t value;
};
struct AtEntry {
    std::size_t entry;
};
struct InMode {
    Mode mode;
};
struct Names {
    std::string_view required;
    std::string_view held;
};
struct ByteRefused {
    TextRole role;
    std::string_view text;
    std::size_t offset;
};
struct Unreadable {
    TextRole role;
    std::size_t entry;
    ParseStatus reason;
};
struct UnknownKeyword {
    const char* keyword;
};
// The requirement test's outcome; TestRequirement (shared/requirement_test.h) makes it.
struct RequirementCheck {
    int result;
    Requirement outcome;
    std::int32_t required;
    std::int32_t held;
    std::size_t entry;
};

namespace trace_detail {
inline void Fill(TracedAnswer& answer, Versions versions) noexcept {
    answer.candidateValue = versions.candidate;
    answer.heldValue = versions.held;
}
inline void Fill(TracedAnswer& answer, Required required) noexcept { answer.requiredValue = required.value; }
inline void Fill(TracedAnswer& answer, AtEntry at) noexcept { answer.entry = at.entry; }
inline void Fill(TracedAnswer& answer, InMode in) noexcept { answer.mode = in.mode; }
inline void Fill(TracedAnswer& answer, Names names) noexcept {
    answer.requiredName = names.required;
    answer.heldName = names.held;
}
inline void Fill(TracedAnswer& answer, ByteRefused refused) noexcept {
    answer.role = refused.role;
    answer.text = refused.text;
    answer.offset = refused.offset;
}
inline void Fill(TracedAnswer& answer, Unreadable unreadable) noexcept {
    answer.role = unreadable.role;
    answer.entry = unreadable.entry;
    answer.reason = unreadable.reason;
}
inline void Fill(TracedAnswer& answer, UnknownKeyword unknown) noexcept {
    answer.nullKind = unknown.keyword == nullptr;
    if (unknown.keyword != nullptr) answer.text = std::string_view(unknown.keyword, std::strlen(unknown.keyword));
}
inline void Fill(TracedAnswer& answer, RequirementCheck check) noexcept {
    answer.requirement = check.outcome;
    answer.requiredValue = check.required;
    answer.heldRequired = check.held;
    answer.entry = check.entry;
}

// Out of line, not cold: a traced call takes every report, and a cold callee would have the compiler move the
// whole traced check out of the hot text and build it for size.
template <class... Values>
[[gnu::noinline]] void TellAnswer(Trace& trace, int result, Rule rule, const Values&... values) noexcept {
    // Written where the trace keeps it: a copy would read it back wider than its fields were written, which stalls.
    TracedAnswer& answer = trace.AnswerRoom();
    answer = TracedAnswer{};
    answer.result = result;
    answer.rule = rule;
    (Fill(answer, values), ...);
    trace.Answer(answer);
}

}  // namespace trace_detail

// Reports the rule that gave a result, with the values it compared, and returns that result.
template <class... Values>
[[gnu::always_inline]] inline int Answer([[maybe_unused]] Trace* trace, int result, [[maybe_unused]] Rule rule,
                                         [[maybe_unused]] Values... values) noexcept {
    if constexpr (kTraced) {
        if (trace != nullptr) [[unlikely]]
            trace_detail::TellAnswer(*trace, result, rule, values...);
    }
    return result;
}

// RESULT_INVALID for a text that did not read.
[[gnu::always_inline]] inline int NotRead(Trace* trace, TextRole role, std::size_t entry, ParseStatus reason) noexcept {
    return Answer(trace, RESULT_INVALID, Rule::kMalformed, Unreadable{role, entry, reason});
}

}  // namespace brimsel
