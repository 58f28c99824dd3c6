// The hazards of one text, each from the fields that the kind's parser read.
#include "cli/lint/lint_text.h"

#include <string>

#include "cli/io/byte_shown.h"
#include "cli/io/escapes.h"
#include "cli/words/hazard_words.h"
#include "cli/lint/lint_finding.h"
#include "text/digit_value.h"

namespace brimsel::cli {
namespace {

// Subtracts pointers, so field must be a view into the same characters as text, not a copy.
std::size_t OffsetIn(std::string_view field, std::string_view text) noexcept {
    return static_cast<std::size_t>(field.data() - text.data());
}

bool HasDigit(std::string_view text) noexcept {
    for (const char c : text)
        if (c >= '0' && c <= '9') return true;
    return false;
}

// Spaces at both ends are dropped and bit 0x20 folds the case, so "on", "On" and " ON " all match.
// Exactly "ON" matches as well, which is why the caller rules it out first.
bool ReadsLikeOn(std::string_view state) noexcept {
    while (!state.empty() && state.front() == ' ') state.remove_prefix(1);
    while (!state.empty() && state.back() == ' ') state.remove_suffix(1);
    return state.size() == 2 && (state[0] | 0x20) == 'o' && (state[1] | 0x20) == 'n';
}

// A space at either end of the requirement or beside another one, which empties a token.
std::size_t StraySpace(std::string_view requirement) noexcept {
    // In "ab  1" the space at 2 has another after it, so 2 is returned; "ab 1" gives npos. The
    // test for the last position comes before the read of i + 1, which keeps that read inside the
    // text.
    for (std::size_t i = 0; i < requirement.size(); ++i)
        if (requirement[i] == ' ' && (i == 0 || i + 1 == requirement.size() || requirement[i + 1] == ' '))
            return i;
    return std::string_view::npos;
}

// Keeps references to the spot and the findings, so an instance must not outlive the call that
// made it.
class TextLint {
public:
    // entry counts from 1 in a list; 0 names the text by its label.
    TextLint(TextKind kind, std::string_view text, const TextSpot& spot, const char* label, std::size_t entry,
             std::vector<Finding>& findings)
        : kind_(kind), text_(text), spot_(spot), label_(label), entry_(entry), findings_(findings) {}

    // Made only for a finding, as most texts have none.
    std::string Label() const {
        return entry_ == 0 ? std::string(label_) : "installed entry " + std::to_string(entry_);
    }

    // The offset counts from the start of the whole text, not of an entry; ColumnOf turns it into
    // a column.
    void Add(std::size_t offset, const char* name, std::string message) {
        findings_.push_back(Finding{spot_.line, ColumnOf(spot_, offset), name, std::move(message)});
    }

    // Every hazard of fields read from the part of the text at base.
    void Fields(const TextFields& fields, std::size_t base, bool list) {
        // An outside byte ends the work on these fields with one finding. Its offset counts from
        // base, hence the sum, both for the column and for fetching the byte.
        if (fields.status == TextStatus::kOutside) {
            Add(base + fields.outsideOffset, "byte-outside-set",
                Label() + " holds the byte " +
                    ByteShown(static_cast<unsigned char>(text_[base + fields.outsideOffset])) + ", outside the " +
                    KindName(kind_) + (list ? " list" : "") + " set: the call answers RESULT_INVALID");
            return;
        }
        if (fields.status == TextStatus::kMalformed) {
            Add(base, "malformed-text", Label() + " cannot be read: " + fields.why + "; the call answers RESULT_INVALID");
            return;
        }
        // Starts at base, so OffsetIn gives a place within the part and base is added back for
        // Add. Base must not exceed the size of the text, or substr throws.
        const std::string_view part = text_.substr(base);
        Capped(fields.version, fields.hasVersion, part, base, "version ");
        Capped(fields.requiredVersion, fields.hasRequirement, part, base, "required version ");
        if (fields.hasState && fields.state != "ON" && ReadsLikeOn(fields.state))
            Add(base + OffsetIn(fields.state, part), "option-state",
                Label() + "'s state word " + QuotedText(fields.state) +
                    " is not exactly \"ON\": the option reads as off");
        // A stray space counts only where it did harm: the name came out empty or the version has
        // no digit. A doubled space that leaves both usable gives no finding.
        if (fields.hasRequirement && (fields.requiredName.empty() || !HasDigit(fields.requiredVersion))) {
            const std::size_t stray = StraySpace(fields.requirement);
            if (stray != std::string_view::npos)
                Add(base + OffsetIn(fields.requirement, part) + stray, "requirement-space",
                    Label() + "'s requirement " + QuotedText(fields.requirement) + " reads as name " +
                        QuotedText(fields.requiredName) + ", version " + QuotedText(fields.requiredVersion) + " (" +
                        std::to_string(DigitValue(fields.requiredVersion)) + ") because of a stray space");
        }
    }

private:
    void Capped(std::string_view version, bool present, std::string_view part, std::size_t base, const char* what) {
        // The cap is recognised by the value alone: any version whose DigitValue equals
        // kDigitValueMax is reported.
        if (!present || DigitValue(version) != kDigitValueMax) return;
        Add(base + OffsetIn(version, part), "value-cap", Label() + "'s " + what + CappedValueWords(version));
    }

    TextKind kind_;
    std::string_view text_;
    const TextSpot& spot_;
    const char* label_;
    std::size_t entry_;
    std::vector<Finding>& findings_;
};

}  // namespace

// With nothing in spot.written, a text at column 5 puts offset 3 at column 8; otherwise
// WrittenOffset first maps the offset to its place in the written form.
std::uint64_t ColumnOf(const TextSpot& spot, std::size_t offset) noexcept {
    return spot.column + (spot.written.empty() ? offset : WrittenOffset(spot.written, offset));
}

// The fields are overwritten and left for the caller to use after the findings are added.
void LintCandidate(TextKind kind, std::string_view text, const TextSpot& spot, TextFields& fields,
                   std::vector<Finding>& findings) {
    fields = ReadCandidateFields(kind, text);
    TextLint(kind, text, spot, "the candidate", 0, findings).Fields(fields, 0, false);
}

void LintInstalled(TextKind kind, std::string_view text, const TextSpot& spot, std::vector<EntryFields>& entries,
                   std::vector<Finding>& findings) {
    ReadInstalledFields(kind, text, entries);
    // Here the first entry's fields stand for the whole text, so they are linted once from base 0
    // under the general label. Reading front() relies on ReadInstalledFields leaving at least one
    // entry.
    if (kind == TextKind::kSystem || entries.front().fields.status == TextStatus::kOutside) {
        TextLint(kind, text, spot, "the installed text", 0, findings).Fields(entries.front().fields, 0, kind != TextKind::kSystem);
        return;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const EntryFields& entry = entries[i];
        TextLint lint(kind, text, spot, "", i + 1, findings);
        lint.Fields(entry.fields, entry.offset, true);
        // An entry that was not read already has its finding from Fields, so its empty name is not
        // reported on top.
        if (entry.fields.status != TextStatus::kRead || !entry.fields.name.empty()) continue;
        // The count passed is of the entries after this one: with three entries, 2 for the first
        // and 0 for the last.
        lint.Add(entry.offset, "nameless-entry",
                 lint.Label() + " " + QuotedText(entry.text) + " " + NamelessEntryWords(entries.size() - i - 1));
    }
}

}  // namespace brimsel::cli
