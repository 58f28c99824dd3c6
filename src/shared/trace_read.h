// TellRead: the report of how a text read, with its fields, their places and their digit values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shared/parse_status.h"
#include "shared/trace.h"
#include "text/digit_value.h"
#include "text/split_text.h"

namespace brimsel {

namespace trace_detail {
// Where a field lies in the text it was read from, or TracedField::kDefault for one the rules supplied.
inline TracedField FieldOf(std::string_view field, std::string_view text) noexcept {
    const auto at = reinterpret_cast<std::uintptr_t>(field.data());
    const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
    if (field.data() == nullptr || at < begin || at + field.size() > begin + text.size()) return {field};
    return {field, static_cast<std::size_t>(at - begin)};
}

template <class Record>
[[gnu::noinline, gnu::cold]] void TellRead(Trace& trace, TextRole role, std::size_t entry, std::string_view list,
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
    traced.versionValue = read ? DigitValue(record.version) : 0;
    traced.requiredValue = read ? DigitValue(record.requiredVersion) : 0;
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
    const LeadingPieces<2>& parts = record.parts.pieces;
    traced.mainPart = read && parts.count >= 1 ? FieldOf(parts.piece[0], text) : TracedField{};
    traced.requirementPart = read && parts.count >= 2 ? FieldOf(parts.piece[1], text) : TracedField{};
    trace.Read(traced);
}
}  // namespace trace_detail

// Reports how a text read: the candidate or SYSTEM's installed text (list == text), or entry `entry` of a list.
template <class Record>
[[gnu::always_inline]] inline void TellRead([[maybe_unused]] Trace* trace, [[maybe_unused]] TextRole role,
                                            [[maybe_unused]] std::size_t entry, [[maybe_unused]] std::string_view list,
                                            [[maybe_unused]] std::string_view text, [[maybe_unused]] ParseStatus status,
                                            [[maybe_unused]] const Record& record) noexcept {
    if constexpr (kTraced) {
        if (trace != nullptr) [[unlikely]]
            trace_detail::TellRead(*trace, role, entry, list, text, status, record);
    }
}

}  // namespace brimsel
