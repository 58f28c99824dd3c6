// The hazards are named as the words table names them, in the manual page, the release guide and the help.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "cli/command/usage.h"
#include "support/file_contents.h"
#include "report/words/messages.h"
#include "report/words/words.h"

namespace brimsel::cli {

// The tool words the report of a call.
using namespace brimsel::report;
namespace {

using testing_support::Contents;

std::set<std::string> TableNames() {
    std::set<std::string> names;
    for (std::uint8_t id = 0; id < kHazardCount; ++id) names.emplace(HazardName(static_cast<Hazard>(id)));
    return names;
}

// The names of a list of brimsel(1): each ".TP" tag ".B name" between its heading and ".RE".
void AddManPageNames(const std::string& page, std::string_view heading, std::set<std::string>& names) {
    std::istringstream lines(page.substr(page.find(heading)));
    std::string previous;
    for (std::string line; std::getline(lines, line) && line != ".RE"; previous = line) {
        if (previous != ".TP" || !line.starts_with(".B ")) continue;
        std::string name;
        for (std::size_t i = 3; i < line.size(); ++i)
            if (line.compare(i, 2, "\\-") == 0) {
                name += '-';
                ++i;
            } else {
                name += line[i];
            }
        names.insert(name);
    }
}

// The names of the hazards and of the errors of a line that cannot be read, as brimsel(1) lists them.
std::set<std::string> ManPageNames(const std::string& page) {
    std::set<std::string> names;
    AddManPageNames(page, "The hazards:", names);
    AddManPageNames(page, "The errors:", names);
    return names;
}

// The names of the release guide's hazard table: the rows "| `name` | ..." under "| Name | Hazard |".
std::set<std::string> GuideNames(const std::string& guide) {
    std::set<std::string> names;
    std::istringstream lines(guide.substr(guide.find("| Name | Hazard |")));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line) && line.starts_with("| `")) names.insert(line.substr(3, line.find('`', 3) - 3));
    return names;
}

TEST(HazardNamesTest, TheManualPageTheGuideAndTheHelpNameEachHazardOfTheTable) {
    const std::set<std::string> table = TableNames();
    ASSERT_EQ(table.size(), kHazardCount) << "two hazards share a name";
    EXPECT_EQ(ManPageNames(Contents(BRIMSEL_DOC_DIR "/brimsel.1")), table);
    EXPECT_EQ(GuideNames(Contents(BRIMSEL_DOC_DIR "/release-guide.md")), table);
    const std::string_view help = FindCommand("lint")->text;
    for (const std::string& name : table) EXPECT_NE(help.find(name), std::string_view::npos) << name << " in lint's help";
}

}  // namespace
}  // namespace brimsel::cli
