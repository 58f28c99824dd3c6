// CallRecord: each step kept in the order the call took it.
#include "report/call/call_record.h"

namespace brimsel::report {

// Copies the step to the end of steps_, so the caller may reuse its object for the next one. The
// callers are noexcept, so an exception escaping from here would end the program; a failed append
// leaves the steps already kept as they were.
template <class Step>
void CallRecord::Keep(const Step& step) noexcept {
#if __cpp_exceptions
    try {
        steps_.emplace_back(step);
    } catch (...) {
        // The step is lost but later ones are still tried, so the gap may lie in the middle.
        incomplete_ = true;
    }
#else
    steps_.emplace_back(step);  // built without exceptions, running out of memory ends the program
#endif
}

void CallRecord::Kind(std::string_view keyword, Family family, Mode mode) noexcept {
    Keep(TracedKind{keyword, family, mode});
}
void CallRecord::Read(const TracedText& text) noexcept { Keep(text); }
void CallRecord::Decides(const TracedDecision& decision) noexcept { Keep(decision); }
void CallRecord::NoneDecides(const TracedNoDecision& none) noexcept { Keep(none); }
void CallRecord::Answer(const TracedAnswer& answer) noexcept { Keep(answer); }

void CallRecord::Clear() noexcept {
    steps_.clear();
    incomplete_ = false;
}

namespace {
// Returns the first step of this type, as a pointer into the vector: a later Keep may reallocate
// and Clear empties it, and either leaves the pointer dangling.
template <class Step>
const Step* FindStep(const std::vector<TracedStep>& steps) noexcept {
    for (const TracedStep& step : steps)
        if (const Step* found = std::get_if<Step>(&step)) return found;
    return nullptr;
}
}  // namespace

const TracedKind* CallRecord::kind() const noexcept { return FindStep<TracedKind>(steps_); }
const TracedAnswer* CallRecord::answer() const noexcept { return FindStep<TracedAnswer>(steps_); }
const TracedDecision* CallRecord::decision() const noexcept { return FindStep<TracedDecision>(steps_); }

// The entry position counts only for kEntry; for the other roles it is ignored and the first text
// in that role is returned.
const TracedText* CallRecord::text(TextRole role, std::size_t entry) const noexcept {
    for (const TracedStep& step : steps_)
        if (const TracedText* text = std::get_if<TracedText>(&step); text != nullptr && text->role == role &&
                                                                      (role != TextRole::kEntry || text->entry == entry))
            return text;
    return nullptr;
}

}  // namespace brimsel::report
