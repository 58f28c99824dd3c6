// lint's reading of texts: the byte sets it tests give the checks' answers for every byte, and the
// fields are those that the kinds' parsers give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/fields/lint_fields.h"
#include "brimsel.h"

namespace brimsel::cli {
namespace {

// The heads are valid texts of their kind, so when one byte is added to one of them, an invalid
// result can only come from that byte.
struct SetProbe {
    const char* kind;
    const char* candidateHead;  // any byte of the kind's set may follow it without making the text malformed
    const char* installedHead;
};

TEST(LintFieldsTest, ByteSetsAreTheChecksOwnForEveryByte) {
    const std::vector<SetProbe> probes = {{"SYSTEM", "A 1", "A 0"}, {"OPTION", "A-1", "B-0"}, {"ADD-IN", "A-1", "B-0"}};
    for (const SetProbe& probe : probes) {
        const TextKind kind = *KindOfKeyword(probe.kind);
        // Starts at 1 because Versioncheck takes zero-terminated texts: a zero byte would end the
        // text at the head and test nothing.
        for (int byte = 1; byte < 256; ++byte) {
            SCOPED_TRACE(std::string(probe.kind) + " byte " + std::to_string(byte));
            const std::string candidate = probe.candidateHead + std::string(1, static_cast<char>(byte));
            const std::string installed = probe.installedHead + std::string(1, static_cast<char>(byte));
            // Comparing two truth values holds both directions: a byte that lint calls outside
            // must make the call invalid, and a byte it accepts must not.
            EXPECT_EQ(ReadCandidateFields(kind, candidate).status == TextStatus::kOutside,
                      Versioncheck(candidate.c_str(), probe.installedHead, probe.kind) == RESULT_INVALID);
            std::vector<EntryFields> entries;
            ReadInstalledFields(kind, installed, entries);
            // Stops the test here, since front() of an empty vector is undefined.
            ASSERT_FALSE(entries.empty());
            // Only the first entry is compared. When the byte is a comma it ends that entry, and
            // the bare head is what remains in front.
            EXPECT_EQ(entries.front().fields.status == TextStatus::kOutside,
                      Versioncheck(probe.candidateHead, installed.c_str(), probe.kind) == RESULT_INVALID);
        }
    }
}

TEST(LintFieldsTest, FieldsAreTheParsersAndAbsentOnesAreFlagged) {
    const TextFields option = ReadCandidateFields(TextKind::kOption, "OPTA-1.20=on&CORE 2.50");
    EXPECT_EQ(option.status, TextStatus::kRead);
    EXPECT_EQ(option.name, "OPTA");
    EXPECT_EQ(option.version, "1.20");
    EXPECT_EQ(option.state, "on");
    EXPECT_TRUE(option.hasVersion && option.hasState && option.hasRequirement);
    EXPECT_EQ(option.requirement, "CORE 2.50");
    EXPECT_EQ(option.requiredName, "CORE");
    EXPECT_EQ(option.requiredVersion, "2.50");

    // The flags, not empty texts, tell that a part is absent.
    const TextFields bare = ReadCandidateFields(TextKind::kOption, "OPTA");
    EXPECT_EQ(bare.name, "OPTA");
    EXPECT_FALSE(bare.hasVersion || bare.hasState || bare.hasRequirement);

    // A missing name before a version is malformed and comes with a reason, yet a lone dash still
    // counts as read.
    const TextFields malformed = ReadCandidateFields(TextKind::kAddin, "-1.0");
    EXPECT_EQ(malformed.status, TextStatus::kMalformed);
    EXPECT_FALSE(malformed.why.empty());
    EXPECT_EQ(ReadCandidateFields(TextKind::kAddin, "-").status, TextStatus::kRead);

    std::vector<EntryFields> entries;
    ReadInstalledFields(TextKind::kAddin, "Bar-1.0&Base 6,,Foo-1.1,", entries);
    // The first entry takes 14 bytes and its comma is at 14, so the empty entry between the two
    // commas starts at 15 and Foo at 16. The comma at the end opens no fourth entry.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].fields.requiredName, "Base");
    EXPECT_EQ(entries[1].offset, 15u);
    EXPECT_EQ(entries[1].fields.name, "");
    EXPECT_EQ(entries[2].offset, 16u);
    EXPECT_EQ(entries[2].fields.name, "Foo");
}

// Both modes of a keyword give the same kind. Wrong case, a trailing space, a cut suffix, an empty
// text or one letter more gives no kind at all.
TEST(LintFieldsTest, KeywordsAreMatchedWhole) {
    EXPECT_EQ(KindOfKeyword("SYSTEM_UPDATESCHECK"), TextKind::kSystem);
    EXPECT_EQ(KindOfKeyword("OPTION"), TextKind::kOption);
    EXPECT_EQ(KindOfKeyword("ADD-IN_UPDATESCHECK"), TextKind::kAddin);
    for (const char* other : {"system", "SYSTEM ", "ADD-IN_", "", "OPTIONS"}) EXPECT_FALSE(KindOfKeyword(other)) << other;
}

}  // namespace
}  // namespace brimsel::cli
