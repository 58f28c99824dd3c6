// The kind keywords, wherever a face lists them, are the library's kind table: the completion, the usage,
// the JavaScript module's types and the page.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command/usage.h"
#include "support/file_contents.h"
#include "entry/kind_table.h"

namespace brimsel {
namespace {

using testing_support::Contents;

std::vector<std::string> TableKeywords(bool installOnly) {
    std::vector<std::string> keywords;
    for (const KindEntry& entry : kKindTable)
        if (!installOnly || entry.mode == Mode::kInstall) keywords.emplace_back(entry.keyword);
    return keywords;
}

std::vector<std::string> AllMatches(const std::string& text, const std::regex& pattern) {
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

TEST(KeywordListsTest, EachFaceListsTheKindTable) {
    const std::string doc = BRIMSEL_DOC_DIR;
    const std::string completion = Contents(doc + "/brimsel.bash");
    const std::smatch kinds = [&] {
        std::smatch match;
        std::regex_search(completion, match, std::regex(R"(local kinds=\$'([^']*)')"));
        return match;
    }();
    ASSERT_FALSE(kinds.empty()) << "no kinds in the completion";
    std::string expected;
    for (const std::string& keyword : TableKeywords(false)) expected += (expected.empty() ? "" : "\\n") + keyword;
    EXPECT_EQ(kinds[1].str(), expected);

    const std::string types = Contents(doc + "/../web/module/brimsel.d.ts");
    std::smatch kindName;
    ASSERT_TRUE(std::regex_search(types, kindName, std::regex(R"(export type KindName = ([^;]*);)")));
    EXPECT_EQ(AllMatches(kindName[1].str(), std::regex("'([^']*)'")), TableKeywords(true));

    // The usage names the install keywords, and the suffix of update-check mode.
    const std::string usage = std::string(cli::kCommands[0].text);
    for (const std::string& keyword : TableKeywords(true)) EXPECT_NE(usage.find(keyword), std::string::npos) << keyword;
    EXPECT_NE(usage.find(std::string(kUpdateCheckSuffix)), std::string::npos);

    // The page offers each keyword, in the table's order, and no other (an empty value is no keyword).
    const std::string page = Contents(doc + "/../web/playground/index.html");
    const std::vector<std::string> offered = AllMatches(page, std::regex(R"re(<option value="([^"]+)")re"));
    EXPECT_EQ(offered, TableKeywords(false));
}

}  // namespace
}  // namespace brimsel
