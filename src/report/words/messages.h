// The words of every step, rule and hazard that the tools write: one table, each message keyed by an identifier.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shared/mode.h"
#include "shared/parse_status.h"
#include "shared/trace.h"

namespace brimsel::report {

// The lines of an explanation, and the words they are made of.
#define BRIMSEL_ENTRY(name) name,
// Each entry of the list becomes an enumerator, numbered from 0 in list order, so an entry moved
// or inserted renumbers those behind it. Code should keep to the names and not store the numbers.
// A new step needs its entry in steps.def and a row in kMessages; with either one missing the
// build stops, at an unknown name or at the static_assert below.
enum class Step : std::uint8_t {
#include "report/words/steps.def"
};
#undef BRIMSEL_ENTRY
// Each entry now adds one: a list of three reads 0 +1 +1 +1, which is 3. The #undef between the
// two passes is needed, since a macro may not be defined again with another body.
#define BRIMSEL_ENTRY(name) +1
// Counted from the same list as the enumeration, so the two cannot drift apart, and the highest
// step is kStepCount - 1. The count has to fit in a byte, which leaves room for 255 entries.
inline constexpr std::uint8_t kStepCount = 0
#include "report/words/steps.def"
    ;
#undef BRIMSEL_ENTRY

// What lint finds: each hazard with its name, as [NAME] shows it.
#define BRIMSEL_ENTRY(name) name,
// A hazard needs more than a step does: its row in kMessages must also carry a name, the third
// value, or EachKeyOnce fails.
enum class Hazard : std::uint8_t {
#include "report/words/hazards.def"
};
#undef BRIMSEL_ENTRY
#define BRIMSEL_ENTRY(name) +1
inline constexpr std::uint8_t kHazardCount = 0
#include "report/words/hazards.def"
    ;
#undef BRIMSEL_ENTRY

// The fix-it notes that follow a finding, at the column to edit.
#define BRIMSEL_ENTRY(name) name,
// A fix's words hold no {KEY} in the rows below, and its row leaves the name empty.
enum class Fix : std::uint8_t {
#include "report/words/fixes.def"
};
#undef BRIMSEL_ENTRY
#define BRIMSEL_ENTRY(name) +1
inline constexpr std::uint8_t kFixCount = 0
#include "report/words/fixes.def"
    ;
#undef BRIMSEL_ENTRY

// One identifier of any of the library's or the tools' kinds.
struct MessageKey {
    // EachKeyOnce walks from 0 to kFix, so kFix has to stay last and the numbers without gaps. A
    // topic added here also needs a constructor below, a case in CountOf and its rows in
    // kMessages.
    enum class Topic : std::uint8_t { kStep, kRule, kRequirement, kReason, kRole, kFamily, kMode, kHazard, kFix };
    // Tells apart identifiers that share a number: the first step and the first rule both have id
    // 0.
    Topic topic;
    // The enumerator's value within its topic; it means nothing without topic beside it.
    std::uint8_t id;

    // The constructors are not explicit, so a row of kMessages can name a bare enumerator, as in
    // {Step::kKind, ...}. The enumerator's type picks the constructor, and the constructor sets
    // the topic, so a key built this way cannot pair a number with the wrong topic.
    constexpr MessageKey(Step step) noexcept : topic(Topic::kStep), id(static_cast<std::uint8_t>(step)) {}
    // The cast keeps the low eight bits, so a value of 256 would come out as 0; the enumerations
    // have to stay within a byte.
    constexpr MessageKey(Rule rule) noexcept : topic(Topic::kRule), id(static_cast<std::uint8_t>(rule)) {}
    constexpr MessageKey(Requirement requirement) noexcept
        : topic(Topic::kRequirement), id(static_cast<std::uint8_t>(requirement)) {}
    // kReason is the topic of ParseStatus as a whole, kRead included, so that status has a row
    // too, although it stands for a text that did read.
    constexpr MessageKey(ParseStatus reason) noexcept : topic(Topic::kReason), id(static_cast<std::uint8_t>(reason)) {}
    constexpr MessageKey(TextRole role) noexcept : topic(Topic::kRole), id(static_cast<std::uint8_t>(role)) {}
    constexpr MessageKey(Family family) noexcept : topic(Topic::kFamily), id(static_cast<std::uint8_t>(family)) {}
    constexpr MessageKey(Mode mode) noexcept : topic(Topic::kMode), id(static_cast<std::uint8_t>(mode)) {}
    constexpr MessageKey(Hazard hazard) noexcept : topic(Topic::kHazard), id(static_cast<std::uint8_t>(hazard)) {}
    constexpr MessageKey(Fix fix) noexcept : topic(Topic::kFix), id(static_cast<std::uint8_t>(fix)) {}

    // Compares topic and id together: keys of two topics differ even when their numbers agree.
    friend constexpr bool operator==(MessageKey, MessageKey) noexcept = default;
};

// A message's words; {KEY} stands for a value that its writer fills in. Hazards carry their name too.
struct Message {
    MessageKey key;
    // Views a literal, so copying a Message copies no text. It may be empty, as for
    // Requirement::kNotTested, which adds nothing to the rule's words.
    std::string_view words;
    // Filled in for hazards alone; the default lets the other rows stop after their words.
    std::string_view name = {};
};

// Rows may stand in any order, as they are told apart by key and not by position. Some words are
// pieces to be joined: with the layout {rule}{requirement}, Rule::kAddinNewer ends in ", and " and
// Requirement::kMetByEntry goes on with "required version ...", so the comma and the space at the
// end must stay. Only keys and the presence of names are checked at compile time; a {KEY} renamed
// here still compiles, so change it together with the code that fills it in.
inline constexpr Message kMessages[] = {
    // An explanation: the kind, each text read with its fields, the entry that decided, and the rule.
    {Step::kKind, "kind {keyword}, {mode} mode"},
    {Step::kParsing, "parsing {whose} {text}"},
    {Step::kFields,
     "{label}: name {name}, version {version} ({version-value}), requires name {required-name}, version "
     "{required-version} ({required-value})"},
    {Step::kFieldsWithState,
     "{label}: name {name}, version {version} ({version-value}), state {state} ({on-off}), requires name "
     "{required-name}, version {required-version} ({required-value})"},
    {Step::kOn, "on"},
    {Step::kOff, "off"},
    {Step::kCandidateLabel, "candidate"},
    {Step::kInstalledLabel, "installed"},
    {Step::kVersionField, "version"},
    {Step::kRequiredVersionField, "required version"},
    {Step::kCapped, "{label}: {field} {hazard}"},
    {Step::kDecides, "{entry} decides"},
    {Step::kNamelessDecides, "{entry} {text} {hazard}{from}"},
    {Step::kHidesOne, ", and the entry behind it is never read"},
    {Step::kHidesMany, ", and the {count} entries behind it are never read"},
    {Step::kHiddenFrom, " (from offset {offset} on)"},
    {Step::kNoneDecides, "no entry matches; the last entry read is {entry} {text}"},
    {Step::kNoEntries, "no entry matches: the list has no entries"},
    {Step::kRule, "rule: {rule}{requirement}"},
    {Step::kListSet, "{family} list"},
    {Step::kNullKind, "\\N"},
    // lint: whose text a finding concerns, and what the call answers that it states.
    {Step::kInstalledEntry, "installed entry {n}"},
    {Step::kLintField, "{whose}'s {field} {hazard}"},
    {Step::kRequirementPart, "requirement part"},
    {Step::kStateWord, "state word"},
    {Step::kCallAnswers, "the call answers {result}"},
    {Step::kReadingCallAnswers, "a call that reads it answers {result}"},
    {Step::kNotRead, "a call that reads it answers {reading}, but this call does not read it ({why}) and answers {result}"},
    {Step::kKindNotLookedAt, "this call does not look at it ({why}) and answers {result}"},
    {Step::kRequirementDropped, "the required version counts 0, and no requirement is tested"},
    {Step::kRequirementUnmet, "the required version counts 0, and meets no requirement above 0"},
    {Step::kNoRequirementTested, ", and no requirement is tested"},
    {Step::kNoRequirementMet, ", and meets no requirement above 0"},
    {Step::kReadsAsOff, "the option reads as off"},
    {Step::kReleaseSkipped, "machines that hold that one skip this one"},
    {Step::kReleaseAnswers, "with that one installed, install mode answers {install} and update-check mode {update}"},
    {Step::kReleaseAnswersBoth, "with that one installed, both modes answer {result}"},

    {TextRole::kCandidate, "the candidate"},
    {TextRole::kInstalled, "the installed text"},
    {TextRole::kList, "the installed list"},
    {TextRole::kEntry, "entry {n}"},

    {Family::kSystem, "SYSTEM"},
    {Family::kOption, "OPTION"},
    {Family::kAddin, "ADD-IN"},

    {Mode::kInstall, "install"},
    {Mode::kUpdateCheck, "update-check"},

    // The rules that answer a call; those that test the requirement end where its half begins.
    {Rule::kBothEmpty, "both texts are empty"},
    {Rule::kCandidateEmpty, "the candidate is empty"},
    {Rule::kUnknownKind, "the kind {kind} is none of {keywords} (whole, and case counts)"},
    {Rule::kNothingInstalled, "nothing is installed, {mode} mode"},
    {Rule::kByteOutside, "{whose} holds the byte {byte} at offset {offset}, outside the {set} set"},
    {Rule::kMalformed, "{whose}: {reason}"},
    {Rule::kSystemRequiredName,
     "required name {required-name} differs from the installed name {held-name}: no version is compared"},
    {Rule::kSystemNotNewer,
     "candidate version {candidate} is not greater than the installed {held}, so no required version is tested"},
    {Rule::kSystemRequiredVersion,
     "candidate version {candidate} is greater than the installed {held}, but required version {required} is "
     "greater than the installed {held}"},
    {Rule::kSystemNewer, "candidate version {candidate} is greater than the installed {held} and the requirement is met"},
    {Rule::kOptionRequiredName,
     "{entry} requires name {held-name}, the candidate {required-name}, so no version is compared"},
    {Rule::kOptionBothOff,
     "the candidate and {entry} are both off: no version is compared, and no requirement is tested"},
    {Rule::kOptionOffUpdateCheck,
     "the candidate is off, update-check mode: no version is compared, and no requirement is tested"},
    {Rule::kOptionOffSameVersion,
     "the candidate is off and {entry} is on: candidate version {candidate} equals {entry}'s {held}, so no "
     "requirement is tested"},
    {Rule::kOptionOffOtherVersion,
     "the candidate is off and {entry} is on: candidate version {candidate} differs from {entry}'s {held}, so no "
     "requirement is tested"},
    {Rule::kOptionEntryOffUpdateCheck,
     "{entry} is off, update-check mode: no version is compared, and no requirement is tested"},
    {Rule::kOptionEntryOff, "the candidate is on and {entry} is off: no version is compared, and "},
    {Rule::kOptionNewerUpdateCheck,
     "candidate version {candidate} is greater than {entry}'s {held}, and update-check mode tests no requirement"},
    {Rule::kOptionNotNewerUpdateCheck,
     "candidate version {candidate} is not greater than {entry}'s {held}, and update-check mode tests no "
     "requirement"},
    {Rule::kOptionNamelessOn, "{entry} has no name and is on: no version is compared, and "},
    {Rule::kOptionNotNewer,
     "candidate version {candidate} is not greater than {entry}'s {held}, so no requirement is tested"},
    {Rule::kOptionNewerRefused,
     "candidate version {candidate} is greater than {entry}'s {held}, and install mode refuses a newer version of "
     "an option that is on, so no requirement is tested"},
    {Rule::kAddinNotNewer,
     "candidate version {candidate} is not greater than {entry}'s {held}, so no requirement is tested"},
    {Rule::kAddinNewerUpdateCheck,
     "candidate version {candidate} is greater than {entry}'s {held}, and update-check mode tests no requirement"},
    {Rule::kAddinNewer, "candidate version {candidate} is greater than {entry}'s {held}, and "},
    {Rule::kNoEntryUpdateCheck,
     "no entry matches, update-check mode: no version is compared, and no requirement is tested"},
    {Rule::kNoEntry, "no entry matches, so no version is compared, and "},

    {Requirement::kNotTested, ""},
    {Requirement::kNoRequiredVersion, "the candidate has no required version"},
    {Requirement::kAboveEntry, "required version {required} is greater than {entry}'s {held-required}"},
    {Requirement::kMetByEntry, "required version {required} is not greater than {entry}'s {held-required}"},
    {Requirement::kAboveNoEntry, "required version {required} is greater than 0, as the list has no entries"},

    // Why a text did not read.
    {ParseStatus::kRead, "it reads"},
    {ParseStatus::kEmptyName, "the name before the first \"-\" is empty"},
    {ParseStatus::kEmptyVersion, "the version after the name is empty, as two \"-\" stand in a row"},
    {ParseStatus::kOnlyAmpersands, "the text holds only \"&\""},
    {ParseStatus::kMainOnlySpaces, "the main part holds only spaces"},
    {ParseStatus::kRequirementOnlySpaces, "the requirement part holds only spaces"},
    {ParseStatus::kMainOnlyEquals, "the main part holds only \"=\""},
    {ParseStatus::kHeadOnlyDashes, "the head holds only \"-\""},

    // lint's hazards; explanations word those they meet in the same words.
    {Hazard::kReleaseOrder,
     "{kind} {name} version {version} counts {value}, not above {earlier} ({earlier-value}) at {where}: "
     "{consequence}",
     "release-order"},
    {Hazard::kPartLayout,
     "{kind} {name} version {version} has parts {layout} digits wide, but {first} at {where} has {first-layout}: "
     "all digits read as one number, so keep the count and width of parts fixed",
     "part-layout"},
    {Hazard::kValueCap,
     "{version} counts as {cap}, the cap: every version with more digits counts the same, and none is newer",
     "value-cap"},
    {Hazard::kOptionState, "{whose}'s state word {state} is not exactly \"ON\": the option reads as off",
     "option-state"},
    {Hazard::kVersionSpace,
     "{whose}'s main part {part} reads as name {name}, version {version} ({value}) because of a stray space",
     "version-space"},
    {Hazard::kSpaceForDash,
     "{whose}'s main part {part} has no \"-\", so it reads as name {name}, version {version} (0): a space stands "
     "where \"-\" belongs",
     "space-for-dash"},
    {Hazard::kRequirementSpace,
     "{whose}'s requirement {part} reads as name {name}, version {version} ({value}) because of a stray space",
     "requirement-space"},
    {Hazard::kRepeatedDelimiter,
     "{whose}'s {field} is empty because two {delimiter} stand in a row: {effect}", "repeated-delimiter"},
    {Hazard::kVersionWithoutDigit, "{whose}'s {field} {version} holds no digit, so it counts 0{effect}",
     "version-without-digit"},
    {Hazard::kByteOutsideSet, "{whose} holds the byte {byte}, outside the {set} set: {answer}", "byte-outside-set"},
    {Hazard::kMalformedText, "{whose} cannot be read: {reason}; {answer}", "malformed-text"},
    {Hazard::kNamelessEntry, "has no name: it decides for every candidate{hidden}", "nameless-entry"},
    {Hazard::kUnknownKind, "the kind {kind} is none of {keywords} (whole, and case counts): {answer}",
     "unknown-kind"},
    {Hazard::kMalformedLine, "{why}", "malformed-line"},
    {Hazard::kLineTooLong, "{why}", "line-too-long"},
    {Hazard::kWideEncoding, "{why}", "wide-encoding"},

    {Fix::kRemoveSpace, "remove this space"},
    {Fix::kRemoveAmpersand, "remove this \"&\""},
    {Fix::kRemoveEquals, "remove this \"=\""},
    {Fix::kWriteDigits, "write the version with its digits here, as in 1.2.0"},
    {Fix::kWriteOn, "write the state word as \"ON\""},
    {Fix::kWriteDash, "write \"-\" in place of this space"},
    {Fix::kWriteName, "write the name before this \"-\""},
    {Fix::kRemoveDash, "remove this \"-\""},
    {Fix::kWriteRequirement, "write the required name and version after this \"&\", or remove it"},
    {Fix::kWriteNameAndVersion, "write the name and version here"},
    {Fix::kWriteHead, "write the name and version before this \"=\""},
};

namespace messages_detail {
// Gives the number of identifiers in a topic, which is one more than its highest id, as the
// numbering starts at 0. It is constexpr because EachKeyOnce needs it during compilation.
constexpr std::size_t CountOf(MessageKey::Topic topic) noexcept {
    // No default, so a compiler that warns about unhandled enumerators can point at a topic
    // without a case.
    switch (topic) {
        case MessageKey::Topic::kStep: return kStepCount;
        case MessageKey::Topic::kRule: return kRuleCount;
        case MessageKey::Topic::kRequirement: return kRequirementCount;
        case MessageKey::Topic::kReason: return kParseStatusCount;
        case MessageKey::Topic::kRole: return kTextRoleCount;
        case MessageKey::Topic::kFamily: return kFamilyCount;
        case MessageKey::Topic::kMode: return kModeCount;
        case MessageKey::Topic::kHazard: return kHazardCount;
        case MessageKey::Topic::kFix: return kFixCount;
    }
    // Reached for a value that has no case above. With 0 as its count, the id test in EachKeyOnce
    // rejects a row of such a topic, since no id is below 0.
    return 0;
}

// Every identifier of every topic has exactly one message, and only hazards have names.
consteval bool EachKeyOnce() {
    // Inclusive, so that kFix is walked as well; the counter is a plain number because an enum
    // class has no ++ of its own.
    for (std::size_t t = 0; t <= static_cast<std::size_t>(MessageKey::Topic::kFix); ++t) {
        const auto topic = static_cast<MessageKey::Topic>(t);
        for (std::size_t id = 0; id < CountOf(topic); ++id) {
            // 0 at the end means a missing row and 2 or more a repeated one; either fails.
            std::size_t found = 0;
            for (const Message& message : kMessages)
                if (message.key.topic == topic && message.key.id == id) ++found;
            if (found != 1) return false;
        }
    }
    // The first pass looks only for known identifiers, so a row with an id at or past the count
    // goes unseen there. This pass starts from the rows: with a count of 9, ids 0 to 8 pass and 9
    // fails.
    for (const Message& message : kMessages) {
        if (message.key.id >= CountOf(message.key.topic)) return false;
        // Both sides are yes or no, and they must agree. A hazard without a name gives true
        // against false and fails; a step with a name gives false against true and fails as well.
        if (message.name.empty() != (message.key.topic != MessageKey::Topic::kHazard)) return false;
    }
    return true;
}
// Stops the build of each source that includes this header when the table and the enumerations
// disagree, so code that looks a key up can count on exactly one row. The message names no
// identifier; look first at the entry last added to a list or to the table.
static_assert(EachKeyOnce(), "each identifier has one message, and each hazard a name");
}  // namespace messages_detail

}  // namespace brimsel::report
