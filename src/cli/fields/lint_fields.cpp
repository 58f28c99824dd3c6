// The library's parse routines, byte sets and digit values, as lint reads a text's fields.
#include "cli/fields/lint_fields.h"

#include <functional>

#include "addin/check_addin.h"
#include "addin/parse_addin_text.h"
#include "brimsel.h"
#include "entry/kind_table.h"
#include "option/check_option.h"
#include "option/parse_option_text.h"
#include "shared/parse_status.h"
#include "system/check_system.h"
#include "system/parse_system_text.h"
#include "text/byte_scan.h"
#include "text/byte_set.h"
#include "text/split_text.h"

namespace brimsel::cli {
namespace {

// Tells a field cut from the text from a default the parser put in its place, by whether the view
// begins inside the text. std::less_equal orders pointers into unrelated arrays, which the
// built-in comparison leaves unspecified. The end counts as inside, so an empty field behind the
// last byte is still a field of the text.
bool Within(std::string_view field, std::string_view text) noexcept {
    const std::less_equal<const char*> notAfter;
    return field.data() != nullptr && notAfter(text.data(), field.data()) &&
           notAfter(field.data(), text.data() + text.size());
}

// A template because the three record types share these member names but no base here. It copies
// views, not bytes, so the text must outlive the fields.
template <class Record>
void Keep(TextFields& fields, std::string_view text, const Record& record) {
    fields.name = record.name;
    fields.version = record.version;
    fields.hasVersion = Within(record.version, text);
    fields.requiredName = record.requiredName;
    fields.requiredVersion = record.requiredVersion;
    // The record holds the required name and version apart, so the whole part behind the "&" is
    // cut from the text again.
    const LeadingPieces<2> parts = FirstTwo(text, '&');
    fields.hasRequirement = parts.count >= 2;
    if (fields.hasRequirement) fields.requirement = parts.piece[1];
}

// Reads a text whose bytes are in the kind's set with the kind's parser, which says how a malformed
// text lacks a piece.
void Parse(TextKind kind, std::string_view text, TextFields& fields) {
    ParseStatus parsed = ParseStatus::kRead;
    switch (kind) {
        case TextKind::kSystem: {
            SystemRecord record;
            parsed = ParseSystemText(record, text);
            if (parsed == ParseStatus::kRead) Keep(fields, text, record);
            break;
        }
        case TextKind::kOption: {
            OptionRecord record;
            parsed = ParseOptionText(record, text);
            if (parsed == ParseStatus::kRead) {
                Keep(fields, text, record);
                fields.state = record.state;
                fields.hasState = Within(record.state, text);
            }
            break;
        }
        case TextKind::kAddin: {
            AddinRecord record;
            parsed = ParseAddinText(record, text);
            if (parsed == ParseStatus::kRead) Keep(fields, text, record);
            break;
        }
    }
    // Keep runs only on kRead, so a malformed text leaves each view empty and each flag false;
    // status has to be looked at before the fields.
    if (parsed != ParseStatus::kRead) {
        fields.status = TextStatus::kMalformed;
        fields.why = MalformedReason(parsed);
    }
}

// The byte set is a template argument, so the kind and the list flag, known only at run time, pick
// the instantiation here. The calls name brimsel:: because this function would otherwise hide the
// library's template. SYSTEM has no list form and ignores the flag.
std::size_t FirstOutside(TextKind kind, bool list, std::string_view text) noexcept {
    switch (kind) {
        case TextKind::kSystem: return brimsel::FirstOutside<kSystemBytes>(text);
        case TextKind::kOption: return list ? brimsel::FirstOutside<kOptionListBytes>(text) : brimsel::FirstOutside<kOptionBytes>(text);
        case TextKind::kAddin: return list ? brimsel::FirstOutside<kAddinListBytes>(text) : brimsel::FirstOutside<kAddinBytes>(text);
    }
    return std::string_view::npos;
}

TextFields Outside(std::size_t offset) {
    TextFields fields;
    fields.status = TextStatus::kOutside;
    fields.outsideOffset = offset;
    return fields;
}

}  // namespace

// Several keywords may share a check, so the kind is told by the check function in the table's
// entry, not by the keyword. An entry with neither CheckSystem nor CheckOption counts as ADD-IN: a
// table entry with a new check needs a case here.
std::optional<TextKind> KindOfKeyword(std::string_view keyword) noexcept {
    for (const KindEntry& entry : kKindTable) {
        if (entry.keyword != keyword) continue;
        if (entry.check == CheckSystem) return TextKind::kSystem;
        if (entry.check == CheckOption) return TextKind::kOption;
        return TextKind::kAddin;
    }
    return std::nullopt;
}

const char* KindName(TextKind kind) noexcept {
    switch (kind) {
        case TextKind::kSystem: return "SYSTEM";
        case TextKind::kOption: return "OPTION";
        case TextKind::kAddin: return "ADD-IN";
    }
    return "";
}

std::string KindKeywords() {
    std::string keywords;
    for (const KindEntry& entry : kKindTable) {
        if (!keywords.empty()) keywords += ", ";
        keywords += entry.keyword;
    }
    return keywords;
}

// The byte test comes before the parser, which thus sees only bytes of the kind's set; a text that
// fails it carries an offset and no fields.
TextFields ReadCandidateFields(TextKind kind, std::string_view text) {
    if (const std::size_t outside = FirstOutside(kind, false, text); outside != std::string_view::npos)
        return Outside(outside);
    TextFields fields;
    Parse(kind, text, fields);
    return fields;
}

void ReadInstalledFields(TextKind kind, std::string_view text, std::vector<EntryFields>& entries) {
    entries.clear();
    // The whole list is tested before it is split, so one byte outside the set in any entry leaves
    // no entry parsed. The single entry then holds the full text, and outsideOffset counts from
    // the start of that text.
    if (const std::size_t outside = FirstOutside(kind, true, text); outside != std::string_view::npos) {
        entries.push_back(EntryFields{0, text, Outside(outside)});
        return;
    }
    // A SYSTEM text is never split at commas.
    if (kind == TextKind::kSystem) {
        entries.push_back(EntryFields{0, text, {}});
        Parse(kind, text, entries.back().fields);
        return;
    }
    for (const std::string_view entry : SplitText(text, ",")) {
        // The pointer difference works because the pieces are views into text: in "A,BC" the entry
        // "BC" gets offset 2.
        entries.push_back(EntryFields{static_cast<std::size_t>(entry.data() - text.data()), entry, {}});
        // A malformed entry marks only its own fields, and the entries after it are still read.
        Parse(kind, entry, entries.back().fields);
    }
}

}  // namespace brimsel::cli
