// CallRecord: every step of one traced call in the order it took them, for those that hold a whole course.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "report/call/call_report.h"
#include "shared/trace.h"

namespace brimsel::report {

// Views in the steps point into the call's texts, which must outlive the record's use.
class CallRecord final : public Trace {
public:
    void Kind(std::string_view keyword, Family family, Mode mode) noexcept override;
    CallRecord() noexcept {
        for (TracedText*& room : rooms_) room = &room_;
        answerRoom_ = &given_;
        decisionRoom_ = &decided_;
    }
    void Read(const TracedText& text) noexcept override;
    void Decides(const TracedDecision& decision) noexcept override;
    void NoneDecides(const TracedNoDecision& none) noexcept override;
    void Answer(const TracedAnswer& answer) noexcept override;

    // Empties the record for the next call, keeping its memory.
    void Clear() noexcept;

    const std::vector<TracedStep>& steps() const noexcept { return steps_; }
    // The steps' own, when the record is whole.
    const TracedKind* kind() const noexcept;
    const TracedAnswer* answer() const noexcept;
    const TracedDecision* decision() const noexcept;
    // The text read in that role (and, for an entry, at that position), or null when the call read none.
    const TracedText* text(TextRole role, std::size_t entry = 0) const noexcept;

    // Set when memory ran out while a step was kept; the record is then not whole.
    bool incomplete() const noexcept { return incomplete_; }

private:
    template <class Step>
    void Keep(const Step& step) noexcept;

    std::vector<TracedStep> steps_;
    TracedText room_;  // each text as read, then kept in steps_
    TracedAnswer given_;  // the answer as given, then kept in steps_
    TracedDecision decided_;  // the entry that decided, then kept in steps_
    bool incomplete_ = false;
};

}  // namespace brimsel::report
