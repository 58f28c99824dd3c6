// Installed texts of 64 MiB and more: long lists, long versions, only "&", only ",".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>

#include "brimsel.h"

namespace brimsel {
namespace {

// 67,108,864 bytes. The shift is done in std::size_t, the type that the text sizes are compared
// in.
constexpr std::size_t kHugeBytes = std::size_t{64} << 20;

// The piece repeated until the text holds at least kHugeBytes.
std::string Repeat(const std::string& piece) {
    // Doubling keeps the text a whole number of pieces: 32 bytes reach exactly 64 MiB after 21
    // doublings, which is 2,097,152 entries. A piece of 5 bytes overshoots to 83,886,080. The
    // piece must not be empty, or the loop would never end.
    std::string text = piece;
    while (text.size() < kHugeBytes) {
        // The text is appended to itself, so room is made first. The append then need not
        // reallocate, and the bytes it reads stay where they are.
        text.reserve(2 * text.size());
        text.append(text.data(), text.size());
    }
    return text;
}

using Make = std::string (*)();

// The texts are kept as functions and not as strings, so a row costs almost nothing until its test
// runs, and the huge texts of different rows are not all held at once.
struct HugeCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // and underscores. The label is free text for failure messages.
    const char* name;
    const char* label;
    Make candidate;
    Make installed;
    const char* kind;
    int expected;
};

// Gives the short lambdas the return type std::string. One returning a plain literal would yield
// const char* and not convert to Make.
std::string Text(const char* text) { return text; }

// Entries of 32 bytes: two million of them fill 64 MiB.
const HugeCase kHugeCases[] = {
    {"AddinListMatchLast", "ADD-IN: millions of entries, the matching one last and older",
     [] { return Text("Foo-1.2"); }, [] { return Repeat("BarBazQuxBarBazQuxBarBazQux-1.0,") + "Foo-1.1"; },
     "ADD-IN", RESULT_APPLY},
    {"AddinListMalformedLast", "ADD-IN: millions of entries, a malformed one last",
     [] { return Text("Foo-1.2"); }, [] { return Repeat("BarBazQuxBarBazQuxBarBazQux-1.0,") + "-1"; },
     "ADD-IN_UPDATESCHECK", RESULT_INVALID},
    {"AddinMatchFirstMalformedBehind", "ADD-IN: the match first, millions of malformed entries behind it",
     [] { return Text("Foo-1.2"); }, [] { return "Foo-1.1," + Repeat("&,-1,"); }, "ADD-IN", RESULT_APPLY},
    {"OptionListMatchLast", "OPTION: millions of entries, the matching one last, on and older",
     [] { return Text("OPTA-1.20"); },
     [] { return Repeat("OPTBCDEFGHIJKLMNOPQRSTU-1.00=ON,") + "OPTA-1.10=ON"; }, "OPTION",
     RESULT_NOT_APPLICABLE},
    {"OptionListOtherRequiredNameLast", "OPTION: millions of entries, the last one requires another name",
     [] { return Text("OPTA-1.20&CORE 2.00"); },
     [] { return Repeat("OPTBCDEFGHIJKLMN-1.00&CORE 1.00,") + "OPTC-1.00&BASE 2.00"; }, "OPTION_UPDATESCHECK",
     RESULT_NOT_APPLICABLE},
    {"SystemInstalledNines", "SYSTEM: an installed version of millions of nines",
     [] { return Text("CORE 1.2"); }, [] { return "CORE " + Repeat("9999999999999999"); },
     "SYSTEM_UPDATESCHECK", RESULT_SKIP},
    {"SystemCandidateNines", "SYSTEM: a candidate version of millions of nines",
     [] { return "CORE " + Repeat("9999999999999999"); }, [] { return Text("CORE 2147483646"); }, "SYSTEM",
     RESULT_APPLY},
    {"SystemLeadingZeros", "SYSTEM: millions of leading zeros, then 5, against 6",
     [] { return Text("CORE 6"); }, [] { return "CORE " + Repeat("0000000000000000") + "5"; }, "SYSTEM",
     RESULT_APPLY},
    {"AddinEntryLeadingZeros", "ADD-IN: an entry version of millions of zeros, then 13",
     [] { return Text("Foo-1.2"); }, [] { return "Foo-" + Repeat("0000000000000000") + "13"; }, "ADD-IN",
     RESULT_SKIP},
    {"SystemInstalledOnlyAmpersands", "SYSTEM: an installed text of only \"&\"",
     [] { return Text("CORE 1.2"); }, [] { return Repeat("&"); }, "SYSTEM", RESULT_INVALID},
    {"SystemCandidateOnlyAmpersands", "SYSTEM: a candidate of only \"&\"", [] { return Repeat("&"); },
     [] { return Text("CORE 1.0"); }, "SYSTEM_UPDATESCHECK", RESULT_INVALID},
    {"OptionOnlyAmpersands", "OPTION: an installed text of only \"&\"", [] { return Text("OPTA-1.20"); },
     [] { return Repeat("&"); }, "OPTION", RESULT_INVALID},
    {"AddinOnlyAmpersands", "ADD-IN: an installed text of only \"&\"", [] { return Text("Foo-1.2"); },
     [] { return Repeat("&"); }, "ADD-IN_UPDATESCHECK", RESULT_INVALID},
    {"OptionOnlyCommas", "OPTION: a list of only \",\", a requirement above 0",
     [] { return Text("OPTA-1.20&CORE 2.00"); }, [] { return Repeat(","); }, "OPTION", RESULT_NOT_APPLICABLE},
    {"AddinOnlyCommas", "ADD-IN: a list of only \",\"", [] { return Text("Foo-1.2"); },
     [] { return Repeat(","); }, "ADD-IN", RESULT_APPLY},
    {"SystemOnlyCommas", "SYSTEM: a list of only \",\" is outside the SYSTEM bytes",
     [] { return Text("CORE 1.2"); }, [] { return Repeat(","); }, "SYSTEM", RESULT_INVALID},
};

// GoogleTest finds this by the namespace of HugeCase and prints the row's name with it. Without
// it, it would fall back to dumping the bytes of the struct.
void PrintTo(const HugeCase& c, std::ostream* out) { *out << c.name; }

// Empty, because the fixture is needed just for GetParam, which hands each test its row.
class HugeInputTest : public ::testing::TestWithParam<HugeCase> {};

TEST_P(HugeInputTest, GetsTheRightAnswer) {
    const HugeCase& c = GetParam();
    SCOPED_TRACE(c.label);
    // Both texts are held in locals, so the pointers passed to Versioncheck stay valid for the
    // whole call.
    const std::string candidate = c.candidate();
    const std::string installed = c.installed();
    // Which side is huge differs by row, so the larger one is measured. This is an ASSERT, so a
    // text that came out too short stops the test before the call and cannot pass as a huge one.
    ASSERT_GE(std::max(candidate.size(), installed.size()), kHugeBytes);
    EXPECT_EQ(Versioncheck(candidate.c_str(), installed.c_str(), c.kind), c.expected);
}

// One test a row, so that CTest runs them side by side.
INSTANTIATE_TEST_SUITE_P(SixtyFourMebibytes, HugeInputTest, ::testing::ValuesIn(kHugeCases),
                         [](const ::testing::TestParamInfo<HugeCase>& info) {
                             // Replaces the default numbering, so a row can be picked by name, as
                             // in
                             // SixtyFourMebibytes/HugeInputTest.GetsTheRightAnswer/SystemOnlyCommas.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace brimsel
