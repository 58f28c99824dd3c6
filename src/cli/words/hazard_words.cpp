// HazardWords: the words of the hazards that lint finds and explanations meet.
#include "cli/words/hazard_words.h"

#include "cli/io/escapes.h"
#include "cli/fields/lint_fields.h"
#include "text/digit_value.h"

namespace brimsel::cli {

// Builds the sentences that describe three hazards, a capped version value, an entry without a
// name and an unknown kind, each returned as a new string.
std::string CappedValueWords(std::string_view version) {
    return QuotedText(version) + " counts as " + std::to_string(kDigitValueMax) +
           ", the cap: every version with more digits counts the same, and none is newer";
}

std::string NamelessEntryWords(std::size_t entriesBehind) {
    std::string words = "has no name: it decides for every candidate";
    // Nothing is added for 0 entries behind; 1 takes the singular, and 3 gives "the 3 entries
    // behind it are never read".
    if (entriesBehind == 1) words += ", and the entry behind it is never read";
    if (entriesBehind > 1) words += ", and the " + std::to_string(entriesBehind) + " entries behind it are never read";
    return words;
}

// A null kind goes in as a bare \N, not through QuotedText.
std::string UnknownKindWords(std::optional<std::string_view> kind) {
    return "the kind " + (kind ? QuotedText(*kind) : std::string("\\N")) + " is none of " + KindKeywords() +
           " (whole, and case counts)";
}

}  // namespace brimsel::cli
