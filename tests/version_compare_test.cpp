// compare and value: the digit values that the checks compare.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/compare/version_compare.h"

namespace brimsel::cli {

// The tool words the report of a call.
using namespace brimsel::report;
namespace {

struct CompareCase {
    const char* a;
    const char* b;
    const char* holding;  // the operators that hold, of lt le eq ne ge gt
};

TEST(CompareVersionsTest, ComparesDigitValues) {
    const std::vector<CompareCase> cases = {
        {"2.10.3", "2.9.12", "lt le ne"},  {"2.9.12", "2.10.3", "ne ge gt"}, {"1.10", "1.1.0", "le eq ge"},
        {"V1R3", "13", "le eq ge"},        {"", "0", "le eq ge"},             {"2024.01.15.1234", "2023.12.31.0001", "le eq ge"},
        {"1.0", "1.0.1", "lt le ne"},
    };
    for (const CompareCase& c : cases) {
        for (const char* word : {"lt", "le", "eq", "ne", "ge", "gt"}) {
            SCOPED_TRACE(std::string(c.a) + " " + word + " " + c.b);
            const bool holds = std::string(c.holding).find(word) != std::string::npos;
            EXPECT_EQ(CompareVersions(c.a, *OperatorOf(word), c.b), holds);
        }
    }
    for (const char* other : {"<", "LT", "lt ", "", "eqq"}) EXPECT_FALSE(OperatorOf(other)) << other;
}

TEST(DescribeValueTest, SaysWhenTheValueIsCappedOrHasNoDigits) {
    EXPECT_EQ(DescribeValue("2.10.3"), "2103\n");
    EXPECT_EQ(DescribeValue("2024.01.15.1234").rfind("2147483647 (the cap", 0), 0u);
    EXPECT_EQ(DescribeValue("ON"), "0 (no digits)\n");
    EXPECT_EQ(DescribeValue("0.0"), "0\n");
}

}  // namespace
}  // namespace brimsel::cli
