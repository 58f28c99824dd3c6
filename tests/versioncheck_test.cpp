// Versioncheck over the whole-call case file, the exports' other promises, and the host's locale.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

#include "case_file_fixture.h"
#include "brimsel.h"

namespace brimsel {
namespace {

using VersioncheckCases = testing_support::CaseFile;

TEST_F(VersioncheckCases, EveryCallGivesItsExpectedResult) {
    // An empty case set would let the loop below pass without checking anything.
    ASSERT_GT(set_.count, 0u);
    for (std::size_t i = 0; i < set_.count; ++i) {
        const brimsel_case& c = set_.cases[i];
        SCOPED_TRACE(Describe(c));
        EXPECT_EQ(Versioncheck(c.candidate, c.installed, c.kind), c.expected);
    }
}

TEST_F(VersioncheckCases, TheHostsLocaleChangesNoAnswer) {
    // Called with null, setlocale only reports the current locale. The name is copied because a
    // later setlocale call may overwrite the text it returned.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const char* chosen = nullptr;
    // Locale names differ between systems; the first one that setlocale accepts is in force from
    // then on.
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "de_DE.ISO-8859-1", "German_Germany.1252"})
        if ((chosen = std::setlocale(LC_ALL, name)) != nullptr) break;
    if (chosen == nullptr) GTEST_SKIP() << "no locale other than C is installed";
    for (std::size_t i = 0; i < set_.count; ++i) {
        const brimsel_case& c = set_.cases[i];
        SCOPED_TRACE(Describe(c));
        EXPECT_EQ(Versioncheck(c.candidate, c.installed, c.kind), c.expected);
    }
    // Put back for the tests that run later in the same process. The checks above do not end the
    // test on a mismatch, so this line is still reached.
    std::setlocale(LC_ALL, before.c_str());
}

TEST(Func01Test, ReturnsOneBeforeAndAfterVersioncheck) {
    EXPECT_EQ(func01(), 1);
    // A malformed candidate, so that func01 is also asked after a call that was refused.
    EXPECT_EQ(Versioncheck("&", "CORE 1.0", "SYSTEM"), RESULT_INVALID);
    EXPECT_EQ(func01(), 1);
}

TEST(VersioncheckTest, ReadsNothingPastTheTerminatingZero) {
    // The bytes behind the zero would make the text malformed if they were read.
    const char candidate[] = {'C', 'O', 'R', 'E', ' ', '1', '.', '2', '\0', '&', '_'};
    const char installed[] = {'C', 'O', 'R', 'E', ' ', '1', '.', '1', '\0', '/', '&'};
    const char kind[] = {'S', 'Y', 'S', 'T', 'E', 'M', '\0', 'X'};
    // Up to the zeros this is CORE 1.2 over CORE 1.1 as SYSTEM, a newer version of the same name.
    EXPECT_EQ(Versioncheck(candidate, installed, kind), RESULT_APPLY);
}

}  // namespace
}  // namespace brimsel
