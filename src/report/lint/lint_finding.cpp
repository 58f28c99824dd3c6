// The two forms of a lint finding, and its record.
#include "report/lint/lint_finding.h"

#include <charconv>
#include <cstring>

#include "report/words/decimal.h"
#include "report/words/json.h"
#include "report/words/words.h"

namespace brimsel::report {
namespace {

// A finding's place, "FILE:LINE:COLUMN", and the words around it, gathered so that they take one append.
struct PlaceWords {
    static constexpr std::size_t kRoom = 256;
    // Each number takes its colon and at most 20 digits, the length of the largest 64-bit value,
    // so 21 bytes apiece and 42 for the pair.
    static constexpr std::size_t kPlaceMax = 2 * 21;  // ":LINE:COLUMN", two numbers of up to 20 digits

    char bytes[kRoom];
    // Points into this object's own array, so a copy would go on writing to the original's bytes.
    char* end = bytes;

    // Nothing here checks the room left: a caller adds up the worst case against kRoom before its
    // first Add.
    void Add(std::string_view words) noexcept {
        std::memcpy(end, words.data(), words.size());
        end += words.size();
    }
    void Add(std::uint64_t number) noexcept {
        *end++ = ':';
        // The result's error code goes unread, since kPlaceMax has already reserved the digits.
        end = std::to_chars(end, bytes + sizeof bytes, number).ptr;
    }
    void AddPlace(std::string_view file, std::uint64_t line, std::uint64_t column, std::string_view after) noexcept {
        Add(file);
        Add(line);
        Add(column);
        Add(after);
    }
    void AppendTo(std::string& out) const { out.append(bytes, static_cast<std::size_t>(end - bytes)); }
};

// "FILE:LINE:COLUMN" and the words after it; a file too long to gather with them takes three appends.
void AppendPlace(std::string& out, std::string_view file, std::uint64_t line, std::uint64_t column,
                 std::string_view after) {
    PlaceWords words;
    // With ": warning: " (11 bytes) after the place, a file name of up to 203 bytes passes: 203 +
    // 11 + 42 = 256.
    if (file.size() + after.size() + PlaceWords::kPlaceMax <= PlaceWords::kRoom) {
        words.AddPlace(file, line, column, after);
        words.AppendTo(out);
        return;
    }
    // The name and the closing words go straight to out, so the buffer holds the two numbers alone
    // and cannot overflow, however long the name is.
    out += file;
    words.Add(line);
    words.Add(column);
    words.AppendTo(out);
    out += after;
}

}  // namespace

// The reference returned points into the vector's last element, so it holds only until the list
// next grows.
std::string& FindingList::Begin(const FoundAt& at) {
    Finding& finding = findings_.emplace_back();
    // Assigns the base part alone; the severity stays at its default, a warning, and the note
    // stays empty.
    static_cast<FoundAt&>(finding) = at;
    return finding.message;
}

// Works on the last element, so it must follow its own Begin before anything else is appended to
// the list. Without a note the finding's note stays empty, which both output forms take as none.
void FindingList::End(const FoundNote* note) {
    if (note == nullptr) return;
    Finding& finding = findings_.back();
    finding.noteColumn = note->column;
    finding.noteOffset = note->offset;
    finding.note = FixWords(note->fix);
}

std::string_view FindingTextName(FindingText text) noexcept {
    switch (text) {
        case FindingText::kCandidate: return "candidate";
        case FindingText::kInstalled: return "installed";
        case FindingText::kKind: return "kind";
        case FindingText::kLine: return "line";
    }
    // Reached only by a value outside the enumerators; with no default case, a compiler can warn
    // of a new one left out above.
    return "line";
}

Finding LineError(std::uint64_t line, std::size_t offset, Hazard hazard, std::string message) {
    // Offsets count from 0 and columns from 1, so offset 0 is column 1.
    Finding finding(line, static_cast<std::uint64_t>(offset) + 1, hazard, std::move(message));
    finding.severity = Severity::kError;
    finding.offset = offset;
    return finding;
}

void AppendPlainHead(std::string& out, std::string_view file, const FoundAt& at, Severity severity) {
    AppendPlace(out, file, at.line, at.column, severity == Severity::kError ? ": error: " : ": warning: ");
}

void AppendPlainTail(std::string& out, std::string_view file, const FoundAt& at, std::uint64_t noteColumn,
                     std::string_view note) {
    static constexpr std::string_view kNoteHead = ": note: ";
    const std::string_view name = HazardName(at.hazard);
    // An upper bound, with both numbers at full width; the 1 is the closing newline.
    const std::size_t noteSize =
        note.empty() ? 0 : file.size() + PlaceWords::kPlaceMax + kNoteHead.size() + note.size() + 1;
    // The 4 is " [" and "]\n". A name of 13 bytes, a file of 20 and a note of 30 give 13 + 4 + (20
    // + 42 + 8 + 30 + 1) = 118, so all goes in one append.
    if (name.size() + 4 + noteSize <= PlaceWords::kRoom) {
        PlaceWords words;
        words.Add(" [");
        words.Add(name);
        words.Add("]\n");
        if (!note.empty()) {
            words.AddPlace(file, at.line, noteColumn, kNoteHead);
            words.Add(note);
            words.Add("\n");
        }
        words.AppendTo(out);
        return;
    }
    // The same bytes as the gathered form above, so a change to one must be made in both.
    out += " [";
    out += name;
    out += "]\n";
    if (note.empty()) return;
    AppendPlace(out, file, at.line, noteColumn, kNoteHead);
    out += note;
    out += '\n';
}

void AppendPlainFinding(std::string& out, std::string_view file, const Finding& finding) {
    AppendPlainHead(out, file, finding, finding.severity);
    out += finding.message;
    AppendPlainTail(out, file, finding, finding.noteColumn, finding.note);
}

// Stops right after the message's key, leaving the object open: the output is valid JSON only once
// AppendJsonTail has added the value and the brace.
void AppendJsonHead(std::string& out, std::string_view file, const FoundAt& at, Severity severity) {
    out += "{\"file\":";
    AppendJsonString(out, file);
    out += ",\"line\":";
    AppendDecimal(out, at.line);
    out += ",\"column\":";
    AppendDecimal(out, at.column);
    out += severity == Severity::kError ? ",\"severity\":\"error\"" : ",\"severity\":\"warning\"";
    out += ",\"name\":";
    AppendJsonString(out, HazardName(at.hazard));
    out += ",\"role\":";
    AppendJsonString(out, FindingTextName(at.text));
    out += ",\"entry\":";
    // Entry 0 means that no list entry is concerned, and is written as null rather than as a
    // number.
    if (at.entry == 0)
        out += "null";
    else
        AppendDecimal(out, at.entry);
    out += ",\"offset\":";
    AppendDecimal(out, at.offset);
    out += ",\"message\":";
}

void AppendJsonTail(std::string& out, std::string_view message, std::uint64_t noteColumn, std::size_t noteOffset,
                    std::string_view note) {
    AppendJsonString(out, message);
    // An empty note leaves its key out altogether.
    if (!note.empty()) {
        out += ",\"note\":{\"column\":";
        AppendDecimal(out, noteColumn);
        out += ",\"offset\":";
        AppendDecimal(out, noteOffset);
        out += ",\"message\":";
        AppendJsonString(out, note);
        out += '}';
    }
    out += "}\n";
}

void AppendJsonFinding(std::string& out, std::string_view file, const Finding& finding) {
    AppendJsonHead(out, file, finding, finding.severity);
    AppendJsonTail(out, finding.message, finding.noteColumn, finding.noteOffset, finding.note);
}

}  // namespace brimsel::report
