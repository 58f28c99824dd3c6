// The kind keywords, wherever a face lists them, are the library's kind table: the completion, the usage,
// the JavaScript module's types and the page.
#include <gtest/gtest.h>

#include <string_view>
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

// Each text between an opening and a closing delimiter, in order, within text.
std::vector<std::string> Between(std::string_view text, std::string_view open, std::string_view close) {
    std::vector<std::string> found;
    for (std::size_t at = text.find(open); at != std::string_view::npos; at = text.find(open, at)) {
        at += open.size();
        const std::size_t end = text.find(close, at);
        if (end == std::string_view::npos) break;
        found.emplace_back(text.substr(at, end - at));
        at = end + close.size();
    }
    return found;
}

// The text after start up to end, or empty when start is not there.
std::string After(std::string_view text, std::string_view start, std::string_view end) {
    const std::size_t at = text.find(start);
    if (at == std::string_view::npos) return {};
    const std::size_t from = at + start.size();
    return std::string(text.substr(from, text.find(end, from) - from));
}

TEST(KeywordListsTest, EachFaceListsTheKindTable) {
    const std::string doc = BRIMSEL_DOC_DIR;
    const std::string completion = Contents(doc + "/brimsel.bash");
    const std::string kinds = After(completion, "local kinds=$'", "'");
    ASSERT_FALSE(kinds.empty()) << "no kinds in the completion";
    std::string expected;
    for (const std::string& keyword : TableKeywords(false)) expected += (expected.empty() ? "" : "\\n") + keyword;
    EXPECT_EQ(kinds, expected);

    const std::string types = Contents(doc + "/../web/module/brimsel.d.ts");
    const std::string kindName = After(types, "export type KindName = ", ";");
    ASSERT_FALSE(kindName.empty()) << "no KindName in the module's types";
    EXPECT_EQ(Between(kindName, "'", "'"), TableKeywords(true));

    // The usage names the install keywords, and the suffix of update-check mode.
    const std::string usage = std::string(cli::kCommands[0].text);
    for (const std::string& keyword : TableKeywords(true)) EXPECT_NE(usage.find(keyword), std::string::npos) << keyword;
    EXPECT_NE(usage.find(std::string(kUpdateCheckSuffix)), std::string::npos);

    // The page offers each keyword, in the table's order, and no other (an empty value is no keyword).
    const std::string page = Contents(doc + "/../web/playground/index.html");
    std::vector<std::string> offered = Between(page, "<option value=\"", "\"");
    std::erase(offered, std::string());
    EXPECT_EQ(offered, TableKeywords(false));
}

}  // namespace
}  // namespace brimsel
