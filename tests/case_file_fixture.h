// Loads the whole-call case file once for the tests that run it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/case_file.h"

namespace brimsel::testing_support {

inline const char* CaseFilePath() {
    const char* path = std::getenv("BRIMSEL_CASE_FILE");
    return path != nullptr ? path : BRIMSEL_CASE_FILE;
}

class CaseFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(brimsel_case_set_load(CaseFilePath(), &set_), 0); }
    void TearDown() override { brimsel_case_set_free(&set_); }

    static std::string Describe(const brimsel_case& c) {
        // Appended piece by piece: GCC 12 for i686 misreads "[" + std::string(text) as an overlapping copy.
        auto show = [](const char* text) {
            if (text == nullptr) return std::string("(null)");
            std::string shown("[");
            shown += text;
            shown += ']';
            return shown;
        };
        char place[512];
        brimsel_case_place(&c, place, sizeof place);
        std::string described(place);
        described += ": ";
        return described + show(c.candidate) + " " + show(c.installed) + " " + show(c.kind);
    }

    brimsel_case_set set_{};
};

}  // namespace brimsel::testing_support
