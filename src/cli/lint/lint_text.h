// The hazards of one text: bytes outside the set, malformed texts, capped values, state words that
// read like on, requirements broken by a stray space, and nameless installed entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "cli/fields/lint_fields.h"
#include "cli/lint/lint_finding.h"

namespace brimsel::cli {

// Where a text lies in its line: the column of its first byte and, when the field was written with
// escapes, the field as written, so that an offset in the decoded text finds its column.
struct TextSpot {
    std::uint64_t line = 0;
    std::uint64_t column = 1;
    std::string_view written;  // empty when the text is written as it reads
};

std::uint64_t ColumnOf(const TextSpot& spot, std::size_t offset) noexcept;

// The candidate's hazards; fields gets what the parser read.
void LintCandidate(TextKind kind, std::string_view text, const TextSpot& spot, TextFields& fields,
                   std::vector<Finding>& findings);

// The installed text's hazards; entries is scratch space, kept to save allocations.
void LintInstalled(TextKind kind, std::string_view text, const TextSpot& spot, std::vector<EntryFields>& entries,
                   std::vector<Finding>& findings);

}  // namespace brimsel::cli
