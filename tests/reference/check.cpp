// The three kinds' checks, walking their lists entry by entry in the order the rules give.
#include "reference/reference.h"

namespace brimsel::reference {
namespace {

// Answers when nothing is installed, without looking at the candidate; a mode other than the two
// known ones is kInvalid.
int FromModeAlone(int mode) { return mode == kInstall ? kApply : mode == kUpdateCheck ? kSkip : kInvalid; }

// A required value of 0 means no requirement. Otherwise the entry must reach it: 5 against 4 is
// kNotApplicable, 5 against 5 is kApply.
int RequirementTest(int requiredValue, int entryRequiredValue) {
    if (requiredValue == 0) return kApply;
    if (requiredValue > entryRequiredValue) return kNotApplicable;
    return kApply;
}

// The tests run in order and each relies on those before it: first a candidate that is off, then
// an entry that is off, and only then the case where both are on.
int OptionVerdict(const OptionRecord& entry, int candidateOn, int candidateValue, int entryValue,
                  int requiredValue, int entryRequiredValue, int mode) {
    const bool install = mode == kInstall;
    // An off candidate applies only on install, and only to an entry that is on with the same
    // version value.
    if (candidateOn == 0 && entry.isOn == 1)
        return install && entryValue == candidateValue ? kApply : kSkip;
    if (candidateOn == 0) return kSkip;
    if (entry.isOn == 0) return install ? RequirementTest(requiredValue, entryRequiredValue) : kSkip;
    if (!install) return candidateValue > entryValue ? kApply : kSkip;
    // An entry such as "=ON" has no name; it is judged by the requirement alone, not by version.
    if (entry.name.empty()) return RequirementTest(requiredValue, entryRequiredValue);
    return candidateValue > entryValue ? kNotApplicable : kSkip;
}

}  // namespace

// The installed text is one record here, not a list: a comma is not among the allowed bytes, so it
// gives kInvalid. Once something is installed, mode no longer affects the answer.
int CheckSystem(std::string candidate, std::string installed, int mode) {
    if (installed.empty()) return FromModeAlone(mode);
    if (!HoldsOnly(candidate, " &-.=")) return kInvalid;
    if (!HoldsOnly(installed, " &-.=")) return kInvalid;
    SystemRecord candidateRecord;
    SystemRecord installedRecord;
    if (const int r = ParseSystemText(candidateRecord, candidate); r != 0) return r;
    if (const int r = ParseSystemText(installedRecord, installed); r != 0) return r;
    const int candidateValue = DigitValue(candidateRecord.version);
    const int requiredValue = DigitValue(candidateRecord.requiredVersion);
    const int installedValue = DigitValue(installedRecord.version);
    // This comes before the version comparison, so a wrong required name gives kNotApplicable even
    // when the candidate is not newer.
    if (requiredValue > 0 && !candidateRecord.requiredName.empty() &&
        candidateRecord.requiredName != installedRecord.name)
        return kNotApplicable;
    // An equal version counts as not newer.
    if (!(candidateValue > installedValue)) return kSkip;
    if (requiredValue > 0 && requiredValue > installedValue) return kNotApplicable;
    return kApply;
}

int CheckOption(std::string candidate, std::string installed, int mode) {
    if (installed.empty()) return FromModeAlone(mode);
    if (!HoldsOnly(candidate, "-=& .")) return kInvalid;
    if (!HoldsOnly(installed, "-=& .,")) return kInvalid;
    OptionRecord candidateRecord;
    if (const int r = ParseOptionText(candidateRecord, candidate); r != 0) return r;
    const int candidateValue = DigitValue(candidateRecord.version);
    const int requiredValue = DigitValue(candidateRecord.requiredVersion);
    const TextList entries = SplitText(installed, ",");
    // Declared outside the loop because the value of the last entry read is still needed when no
    // entry matches. It stays 0 if the list is empty, as for an installed text of ",".
    int entryRequiredValue = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        OptionRecord entry;
        if (const int r = ParseOptionText(entry, entries.at(i)); r != 0) return r;
        const int entryValue = DigitValue(entry.version);
        entryRequiredValue = DigitValue(entry.requiredVersion);
        // Tested before the names are matched, so an entry for another option can also end the
        // walk here.
        if (requiredValue > 0 && !entry.requiredName.empty() && entry.requiredName != candidateRecord.requiredName)
            return kNotApplicable;
        // An entry without a name matches any candidate. The first match decides, and entries
        // after it are never parsed, so a malformed one there goes unnoticed.
        if (entry.name.empty() || entry.name == candidateRecord.name)
            return OptionVerdict(entry, candidateRecord.isOn, candidateValue, entryValue, requiredValue,
                                 entryRequiredValue, mode);
    }
    if (mode == kUpdateCheck) return kSkip;
    return RequirementTest(requiredValue, entryRequiredValue);
}

int CheckAddin(std::string candidate, std::string installed, int mode) {
    if (installed.empty()) return FromModeAlone(mode);
    if (!HoldsOnly(candidate, "-& .")) return kInvalid;
    if (!HoldsOnly(installed, "-,& .")) return kInvalid;
    AddinRecord candidateRecord;
    if (const int r = ParseAddinText(candidateRecord, candidate); r != 0) return r;
    const int requiredValue = DigitValue(candidateRecord.requiredVersion);
    const TextList entries = SplitText(installed, ",");
    int entryRequiredValue = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        AddinRecord entry;
        if (const int r = ParseAddinText(entry, entries.at(i)); r != 0) return r;
        entryRequiredValue = DigitValue(entry.requiredVersion);
        // A skipped entry still leaves its required value behind for the return after the loop.
        if (!entry.name.empty() && entry.name != candidateRecord.name) continue;
        const int entryValue = DigitValue(entry.version);
        const int candidateValue = DigitValue(candidateRecord.version);
        // Being up to date is settled first, in either mode; an update check then answers without
        // testing the requirement.
        if (entryValue >= candidateValue) return kSkip;
        if (mode == kUpdateCheck) return kApply;
        return requiredValue > entryRequiredValue ? kNotApplicable : kApply;
    }
    if (mode == kUpdateCheck) return kSkip;
    return requiredValue > entryRequiredValue ? kNotApplicable : kApply;
}

}  // namespace brimsel::reference
