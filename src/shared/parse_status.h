// ParseStatus: how reading a version text ended; a malformed text travels up as one of these.
#pragma once

#include <cstdint>
#include <string_view>

namespace brimsel {

enum class ParseStatus : std::uint8_t {
    kRead,
    // A name or version piece that is present but empty: the parser's own RESULT_INVALID.
    kEmptyPiece,
    kOnlyAmpersands,
    kMainOnlySpaces,
    kRequirementOnlySpaces,
    kMainOnlyEquals,
    kHeadOnlyDashes,
};

// What a trace says of a text that did not read.
constexpr std::string_view MalformedReason(ParseStatus status) noexcept {
    switch (status) {
        case ParseStatus::kRead: return "read";
        case ParseStatus::kEmptyPiece: return "the name or version is empty";
        case ParseStatus::kOnlyAmpersands: return "the text holds only \"&\"";
        case ParseStatus::kMainOnlySpaces: return "the main part holds only spaces";
        case ParseStatus::kRequirementOnlySpaces: return "the requirement part holds only spaces";
        case ParseStatus::kMainOnlyEquals: return "the main part holds only \"=\"";
        case ParseStatus::kHeadOnlyDashes: return "the head holds only \"-\"";
    }
    return "unknown";
}

}  // namespace brimsel
