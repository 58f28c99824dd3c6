// TellRead: the report of how a text read, its fields, their places and digit values; PartsOf, its "&" parts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shared/parse_status.h"
#include "shared/trace.h"
#include "text/digit_value.h"
#include "text/split_text.h"

namespace brimsel {

// The digit values of a text's version and required version, as TellRead reported them: a traced check takes
// them from there rather than read them again.
struct ReadValues {
    std::int32_t version = 0;
    std::int32_t required = 0;
};

// The values reported of the candidate and of the deciding entry, handed to a traced check's verdict; an
// untraced verdict takes an empty one, and reads each value where it compares it.
template <bool Traced>
struct Reported {
    ReadValues candidate;
    ReadValues entry;
};
template <>
struct Reported<false> {
    static constexpr ReadValues candidate{};
    static constexpr ReadValues entry{};
};

// Reported for Traced; for an untraced check the empty one, whatever it is given.
template <bool Traced>
[[gnu::always_inline]] inline Reported<Traced> ReportedOf([[maybe_unused]] ReadValues candidate,
                                                          [[maybe_unused]] ReadValues entry) noexcept {
    if constexpr (Traced) {
        return {candidate, entry};
    } else {
        return {};
    }
}

// A field's digit value where a branch compares it: an untraced call reads it there, a traced one has it from
// the report of its text.
template <bool Traced>
[[gnu::always_inline]] inline std::int32_t ValueOf([[maybe_unused]] std::int32_t reported,
                                                   [[maybe_unused]] std::string_view field) noexcept {
    if constexpr (Traced) {
        return reported;
    } else {
        return DigitValue(field);
    }
}

namespace trace_detail {
// Where a field lies in the text it was read from, or TracedField::kDefault for one the rules supplied.
inline TracedField FieldOf(std::string_view field, std::string_view text) noexcept {
    const auto at = reinterpret_cast<std::uintptr_t>(field.data());
    const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
    if (field.data() == nullptr || at < begin || at + field.size() > begin + text.size()) return {field};
    return {field, static_cast<std::size_t>(at - begin)};
}

// Where a field that lies in its text ends, from the start of the text; 0 for one the rules supplied.
inline std::size_t EndOf(const TracedField& field) noexcept {
    return field.offset == TracedField::kDefault ? 0 : field.offset + field.value.size();
}

// The first "&" of a text at or past `from`, or npos: most often right there, where the fields read end.
inline std::size_t AmpersandFrom(std::string_view text, std::size_t from) noexcept {
    if (from < text.size() && text[from] == '&') return from;
    return text.find('&', from);
}

// The "&" parts as FirstTwo(text, '&') cuts them, each "&" looked for only past the fields read from the part
// before it (mainEnd, requiredEnd), which hold none: a text's fields fill most of it.
inline LeadingPieces<2> PartsOf(std::string_view text, std::size_t mainEnd, std::size_t requiredEnd) noexcept {
    LeadingPieces<2> parts;
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == '&') --end;
    if (end == 0 && !text.empty()) return parts;
    const std::string_view body = text.substr(0, end);
    const std::size_t cut = AmpersandFrom(body, mainEnd < end ? mainEnd : end);
    parts.count = cut == std::string_view::npos ? 1 : 2;
    if (parts.count == 1) {
        parts.piece[0] = body;
        return parts;
    }
    parts.piece[0] = body.substr(0, cut);
    const std::size_t from = requiredEnd > cut + 1 ? requiredEnd : cut + 1;
    const std::size_t second = AmpersandFrom(body, from);
    parts.piece[1] = body.substr(cut + 1, second == std::string_view::npos ? std::string_view::npos : second - cut - 1);
    return parts;
}

// An "&" part as PartsOf cuts it, a view into the text.
inline TracedField PartOf(std::string_view part, std::string_view text) noexcept {
    return {part, static_cast<std::size_t>(part.data() - text.data())};
}

template <class Record>
[[gnu::noinline]] ReadValues TellRead(Trace& trace, TextRole role, std::size_t entry, std::string_view list,
                                      std::string_view text, ParseStatus status, const Record& record) noexcept {
    // Every field written, each once: clearing the room first would write it twice.
    TracedText& traced = trace.Room(role);
    traced.role = role;
    traced.entry = entry;
    traced.offset = static_cast<std::size_t>(text.data() - list.data());
    traced.text = text;
    traced.status = status;
    const bool read = status == ParseStatus::kRead;
    traced.name = read ? FieldOf(record.name, text) : TracedField{};
    traced.version = read ? FieldOf(record.version, text) : TracedField{};
    traced.requiredName = read ? FieldOf(record.requiredName, text) : TracedField{};
    traced.requiredVersion = read ? FieldOf(record.requiredVersion, text) : TracedField{};
    const ReadValues values{read ? ShortDigitValue(record.version) : 0, read ? ShortDigitValue(record.requiredVersion) : 0};
    traced.versionValue = values.version;
    traced.requiredValue = values.required;
    traced.hasState = false;
    traced.state = TracedField{};
    traced.isOn = false;
    if constexpr (requires { record.isOn; }) {
        if (read) {
            traced.hasState = true;
            traced.state = FieldOf(record.state, text);
            traced.isOn = record.isOn;
        }
    }
    trace.Read(traced);
    return values;
}
}  // namespace trace_detail

// The "&" parts of a text, as every kind cuts them; none for a text that did not read.
struct TracedParts {
    TracedField main;         // the first part
    TracedField requirement;  // the second, when there is one
};

// Found from the text and its fields when a reader asks: a trace that reported them would find them for every
// text it reports, and few readers look at them.
inline TracedParts PartsOf(const TracedText& text) noexcept {
    if (text.status != ParseStatus::kRead) return {};
    std::size_t mainEnd = std::max(trace_detail::EndOf(text.name), trace_detail::EndOf(text.version));
    if (text.hasState) mainEnd = std::max(mainEnd, trace_detail::EndOf(text.state));
    const std::size_t requiredEnd =
        std::max(trace_detail::EndOf(text.requiredName), trace_detail::EndOf(text.requiredVersion));
    const LeadingPieces<2> parts = trace_detail::PartsOf(text.text, mainEnd, requiredEnd);
    TracedParts traced;
    if (parts.count >= 1) traced.main = trace_detail::PartOf(parts.piece[0], text.text);
    if (parts.count >= 2) traced.requirement = trace_detail::PartOf(parts.piece[1], text.text);
    return traced;
}

// Reports how a text read: the candidate or SYSTEM's installed text (list == text), or entry `entry` of a list,
// and gives the values reported; none without a trace.
template <class Record>
[[gnu::always_inline]] inline ReadValues TellRead([[maybe_unused]] Trace* trace, [[maybe_unused]] TextRole role,
                                                  [[maybe_unused]] std::size_t entry,
                                                  [[maybe_unused]] std::string_view list,
                                                  [[maybe_unused]] std::string_view text,
                                                  [[maybe_unused]] ParseStatus status,
                                                  [[maybe_unused]] const Record& record) noexcept {
    if constexpr (kTraced) {
        if (trace != nullptr) [[unlikely]]
            return trace_detail::TellRead(*trace, role, entry, list, text, status, record);
    }
    return {};
}

}  // namespace brimsel
