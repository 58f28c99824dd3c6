// FindKind against a plain search of the table, on the keywords and every text one edit away from them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entry/kind_table.h"

namespace brimsel {
namespace {

const KindEntry* SearchTable(const std::string& text) {
    for (const KindEntry& entry : kKindTable)
        if (entry.keyword == text) return &entry;
    return nullptr;
}

// The keywords, each of their prefixes, each with a byte added, dropped or changed at every place.
std::vector<std::string> TextsNearTheKeywords() {
    std::vector<std::string> texts{""};
    for (const KindEntry& entry : kKindTable) {
        const std::string keyword(entry.keyword);
        for (std::size_t i = 0; i <= keyword.size(); ++i) {
            texts.push_back(keyword.substr(0, i));
            for (const char c : {'_', 'S', 's', 'X', '-', ' '}) {
                texts.push_back(keyword.substr(0, i) + c + keyword.substr(i));
                if (i < keyword.size()) texts.push_back(keyword.substr(0, i) + c + keyword.substr(i + 1));
            }
            if (i < keyword.size()) texts.push_back(keyword.substr(0, i) + keyword.substr(i + 1));
        }
    }
    return texts;
}

TEST(FindKindTest, AgreesWithASearchOfTheTable) {
    for (const std::string& text : TextsNearTheKeywords()) {
        SCOPED_TRACE("kind \"" + text + "\"");
        // A buffer of exactly the text and its zero, so that a read past the zero is caught under ASan.
        const auto buffer = std::make_unique<char[]>(text.size() + 1);
        text.copy(buffer.get(), text.size());
        buffer[text.size()] = '\0';
        EXPECT_EQ(FindKind(buffer.get()), SearchTable(text));
    }
}

TEST(FindKindTest, GivesEachKeywordItsCheckAndMode) {
    struct Expected {
        const char* keyword;
        KindCheck check;
        Mode mode;
        Family family;
    };
    for (const Expected& e : {Expected{"SYSTEM", CheckSystem, Mode::kInstall, Family::kSystem},
                              Expected{"SYSTEM_UPDATESCHECK", CheckSystem, Mode::kUpdateCheck, Family::kSystem},
                              Expected{"OPTION", CheckOption, Mode::kInstall, Family::kOption},
                              Expected{"OPTION_UPDATESCHECK", CheckOption, Mode::kUpdateCheck, Family::kOption},
                              Expected{"ADD-IN", CheckAddin, Mode::kInstall, Family::kAddin},
                              Expected{"ADD-IN_UPDATESCHECK", CheckAddin, Mode::kUpdateCheck, Family::kAddin}}) {
        SCOPED_TRACE(e.keyword);
        const KindEntry* found = FindKind(e.keyword);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->keyword, e.keyword);
        EXPECT_EQ(found->check, e.check);
        EXPECT_EQ(found->mode, e.mode);
        EXPECT_EQ(found->family, e.family);
    }
}

}  // namespace
}  // namespace brimsel
