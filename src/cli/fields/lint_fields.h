// The fields of a kind's version text as the library reads them, for lint; the one place that
// reaches into the library's parsers and byte sets.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimsel::cli {

enum class TextKind { kSystem, kOption, kAddin };

// The kind that one of the six keywords selects (the mode does not change how texts read).
std::optional<TextKind> KindOfKeyword(std::string_view keyword) noexcept;

// "SYSTEM", "OPTION" or "ADD-IN".
const char* KindName(TextKind kind) noexcept;

// The six keywords, comma-separated, in the order of the kind table.
std::string KindKeywords();

enum class TextStatus { kRead, kOutside, kMalformed };

// Every view points into the text read, but the defaults that the rules give absent fields ("0"
// for a missing version, "ON" for a missing state word), which the has* flags tell apart.
struct TextFields {
    TextStatus status = TextStatus::kRead;
    std::size_t outsideOffset = 0;  // the first byte outside the kind's set
    std::string why;                // why a malformed text cannot be read
    std::string_view name;
    std::string_view version;
    std::string_view state;  // OPTION only
    bool hasVersion = false;
    bool hasState = false;
    bool hasRequirement = false;
    std::string_view requirement;  // the part behind the "&", when there is one
    std::string_view requiredName;
    std::string_view requiredVersion;
};

// A candidate text, tested against the kind's set and read by the kind's parser.
TextFields ReadCandidateFields(TextKind kind, std::string_view text);

struct EntryFields {
    std::size_t offset = 0;  // of the entry in the installed text
    std::string_view text;
    TextFields fields;
};

// An installed text: SYSTEM's one text, or each entry of an OPTION or ADD-IN list in the order the
// walk reads them. A byte outside the list's set gives one entry, of status kOutside, at offset 0.
void ReadInstalledFields(TextKind kind, std::string_view text, std::vector<EntryFields>& entries);

}  // namespace brimsel::cli
