// CallReport: one traced call as every face reads it, in memory that does not grow with the texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "shared/trace.h"

namespace brimsel::report {

// The kind keyword the call matched.
struct TracedKind {
    std::string_view keyword;
    Family family;
    Mode mode;
};

using TracedStep = std::variant<TracedKind, TracedText, TracedDecision, TracedNoDecision, TracedAnswer>;

// Reads each step of a call as the call takes it: a face that words every entry of a list reads them here,
// one at a time, rather than from a record of them all.
// Each step comes by reference, so that reading it copies nothing; a reader takes the steps it needs. An entry's
// text stays where it is until the next entry's has been read, so that a reader may hold it that long.
class StepReader {
public:
    virtual void Step(const TracedKind&) noexcept {}
    virtual void Step(const TracedText&) noexcept {}
    virtual void Step(const TracedDecision&) noexcept {}
    virtual void Step(const TracedNoDecision&) noexcept {}
    virtual void Step(const TracedAnswer&) noexcept {}

protected:
    ~StepReader() = default;
};

// The kind, the candidate and SYSTEM's installed text as they read, of a list the last entry read and how many
// were, the entry that decided, and the answer with its rule. Views point into the call's texts, which must
// outlive the report's use.
class CallReport final : public Trace {
public:
    explicit CallReport(StepReader* reader = nullptr) noexcept : reader_(reader) {
        rooms_[static_cast<std::uint8_t>(TextRole::kCandidate)] = &candidate_;
        rooms_[static_cast<std::uint8_t>(TextRole::kInstalled)] = &installed_;
        answerRoom_ = &answer_.step;
        decisionRoom_ = &decision_.step;
        EntryRooms();
    }

    // The reader of the steps of the calls to come; null for none.
    void Attach(StepReader* reader) noexcept { reader_ = reader; }
    StepReader* reader() const noexcept { return reader_; }

    // Judges the call as Versioncheck does, filling this report afresh.
    int Judge(const char* candidate, const char* installed, const char* kind) noexcept;
    // The same over texts already measured, as JudgeTexts takes them.
    int JudgeTexts(std::string_view candidate, std::string_view installed, const char* kind) noexcept;

    void Kind(std::string_view keyword, Family family, Mode mode) noexcept override;
    void Read(const TracedText& text) noexcept override;
    void Decides(const TracedDecision& decision) noexcept override;
    void NoneDecides(const TracedNoDecision& none) noexcept override;
    void Answer(const TracedAnswer& answer) noexcept override;

    const TracedKind* kind() const noexcept { return Of(kind_); }
    const TracedAnswer* answer() const noexcept { return Of(answer_); }
    const TracedDecision* decision() const noexcept { return Of(decision_); }
    const TracedNoDecision* noDecision() const noexcept { return Of(none_); }
    const TracedText* candidate() const noexcept { return hasCandidate_ ? &candidate_ : nullptr; }
    const TracedText* installed() const noexcept { return hasInstalled_ ? &installed_ : nullptr; }
    // The last entry of a list that the call read: the deciding one, the one it ended on, or the last of all.
    const TracedText* lastEntry() const noexcept { return entriesRead_ == 0 ? nullptr : &entries_[(entriesRead_ - 1) & 1]; }
    std::size_t entriesRead() const noexcept { return entriesRead_; }

private:
    void Clear() noexcept;
    // The list's rooms at the entry to be read next, the one that the last entry read does not hold.
    void EntryRooms() noexcept {
        TracedText* const next = &entries_[entriesRead_ & 1];
        rooms_[static_cast<std::uint8_t>(TextRole::kList)] = next;
        rooms_[static_cast<std::uint8_t>(TextRole::kEntry)] = next;
    }

    // A step as its call took it, and a flag that the next call clears: a copy and a store, where an optional
    // tests its state both to assign and to reset. A step written in its room is kept where it is.
    template <class T>
    struct Held {
        T step{};
        bool held = false;
        void Keep(const T& taken) noexcept {
            if (&taken != &step) step = taken;
            held = true;
        }
    };
    template <class T>
    static const T* Of(const Held<T>& kept) noexcept {
        return kept.held ? &kept.step : nullptr;
    }
    template <class Step>
    void Tell(const Step& step) noexcept {
        if (reader_ != nullptr) reader_->Step(step);
    }

    StepReader* reader_;
    Held<TracedKind> kind_;
    Held<TracedAnswer> answer_;
    Held<TracedDecision> decision_;
    Held<TracedNoDecision> none_;
    TracedText candidate_;
    TracedText installed_;
    TracedText entries_[2];  // the last entry read, and the one before it, by turns
    bool hasCandidate_ = false;
    bool hasInstalled_ = false;
    std::size_t entriesRead_ = 0;
};

}  // namespace brimsel::report
