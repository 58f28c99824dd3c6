// ReleaseHistory: the findings of each release against a plain model of the history, in orders of every kind.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "report/lint/lint_history.h"
#include "text/digit_value.h"

namespace brimsel::report {
namespace {

struct Met {
    Family kind = Family::kSystem;
    std::string name;
    std::string version;
};

// What the history says of one release: its line, the hazard, and the line of the earlier release it names.
using Said = std::tuple<std::uint64_t, Hazard, std::uint64_t>;

// The history kept the slow way: every version of each kind and name, the highest and the first.
std::vector<Said> Modelled(const std::vector<Met>& releases) {
    struct Name {
        std::set<std::string> versions;
        std::int32_t highest = 0;
        std::uint64_t highestLine = 0;
        std::string firstLayout;
        std::uint64_t firstLine = 0;
    };
    std::map<std::pair<Family, std::string>, Name> names;
    std::vector<Said> said;
    for (std::size_t i = 0; i < releases.size(); ++i) {
        const Met& met = releases[i];
        const std::uint64_t line = i + 1;
        const std::int32_t value = DigitValue(met.version);
        std::string layout;
        LayoutOf(met.version, layout);
        const auto [at, made] = names.try_emplace({met.kind, met.name});
        Name& name = at->second;
        if (made) {
            name = Name{{met.version}, value, line, layout, line};
            continue;
        }
        if (!name.versions.insert(met.version).second) continue;
        if (value > name.highest) {
            name.highest = value;
            name.highestLine = line;
        } else {
            said.emplace_back(line, Hazard::kReleaseOrder, name.highestLine);
        }
        if (layout != name.firstLayout) said.emplace_back(line, Hazard::kPartLayout, name.firstLine);
    }
    return said;
}

// The history's findings, each with the line of the earlier release that its message names.
std::vector<Said> Found(const std::vector<Met>& releases) {
    const std::vector<std::string> files = {"in"};
    ReleaseHistory history(files);
    std::vector<Said> said;
    std::vector<Finding> findings;
    for (std::size_t i = 0; i < releases.size(); ++i) {
        const Met& met = releases[i];
        const std::string text = met.name + "-" + met.version;
        const std::string_view version = std::string_view(text).substr(met.name.size() + 1);
        findings.clear();
        history.Add(Release{met.kind, met.name, version, DigitValue(version), text, Place{0, i + 1}, met.name.size() + 1},
                    findings);
        for (const Finding& finding : findings) {
            const std::size_t where = finding.message.find(" in:");
            const std::uint64_t earlier = where == std::string::npos ? 0 : std::stoull(finding.message.substr(where + 4));
            said.emplace_back(finding.line, finding.hazard, earlier);
        }
    }
    return said;
}

struct Order {
    const char* what;
    std::vector<Met> releases;
};

// A head and a number, and a tail, appended: GCC 12 takes a literal put before a string for an overlapping copy.
std::string Numbered(const char* head, std::size_t number, const char* tail = "") {
    std::string text = head;
    text += std::to_string(number);
    text += tail;
    return text;
}

// Versions from a small set, so that releases fall, repeat and change their layout.
std::string AnyVersion(std::mt19937& random) {
    static const char* const kVersions[] = {"1.0", "1.1", "1.10", "2.0", "0.9", "1.0.1", "10", "1.2.3", "3", "2.0.0"};
    return kVersions[random() % std::size(kVersions)];
}

// Rounds over names in one order, each round a step higher, with a fall or a repeat now and then; each round
// may add names, which grows the table while the order is known.
std::vector<Met> Rounds(std::size_t first, std::size_t added, std::size_t rounds, std::mt19937& random) {
    std::vector<Met> releases;
    for (std::size_t round = 0; round < rounds; ++round) {
        for (std::size_t n = 0; n < first + round * added; ++n) {
            std::string version = Numbered("", round + 1, ".");
            version += std::to_string(n % 7);
            if (random() % 50 == 0) version = AnyVersion(random);
            releases.push_back({static_cast<Family>(n % 3), Numbered("P", n), version});
        }
    }
    return releases;
}

std::vector<Order> Orders() {
    std::mt19937 random(5);
    std::vector<Order> orders;
    orders.push_back({"a few names in an order that repeats", Rounds(5, 0, 60, random)});
    orders.push_back({"an order that repeats and grows the table in every round", Rounds(300, 400, 6, random)});
    std::vector<Met> shuffled;
    for (std::size_t i = 0; i < 20000; ++i)
        shuffled.push_back({static_cast<Family>(random() % 3), Numbered("R", random() % 3000), AnyVersion(random)});
    orders.push_back({"names in no order", shuffled});
    // Names alike in all but their kind, their last byte or their length, some longer than a slot holds.
    const std::string names[] = {"", "A", "B", "AB", std::string(34, 'L'), std::string(34, 'L') + "M",
                                 std::string(38, 'L'), std::string(38, 'L') + "M", std::string(60, 'L') + "M",
                                 std::string(60, 'L') + "N"};
    std::vector<Met> alike;
    for (std::size_t round = 0; round < 40; ++round)
        for (const std::string& name : names)
            for (const Family kind : {Family::kSystem, Family::kOption, Family::kAddin})
                alike.push_back({kind, name, round % 3 == 0 ? AnyVersion(random) : Numbered("", round, ".0")});
    orders.push_back({"names alike, in an order that repeats", alike});
    std::shuffle(alike.begin(), alike.end(), random);
    orders.push_back({"names alike, in no order", alike});
    // Each name back after many others, its place in the order taken by another since.
    std::vector<Met> back;
    for (std::size_t round = 0; round < 8; ++round)
        for (std::size_t n = 0; n < 2000; ++n)
            back.push_back({Family::kAddin, Numbered("B", (n * (round + 1)) % 2000), AnyVersion(random)});
    orders.push_back({"names back after many others, in another order each round", back});
    // A rising run longer than a block of the log of releases not yet filed, then a round of its releases again,
    // old and new, and of falls.
    const auto rising = [](std::size_t n, std::size_t round) {
        std::string version = Numbered("", round + 1, ".");
        version += std::to_string(n % 7);
        return Met{static_cast<Family>(n % 3), Numbered("P", n), version};
    };
    std::vector<Met> longRun;
    for (std::size_t round = 0; round < 700; ++round)
        for (std::size_t n = 0; n < 100; ++n) longRun.push_back(rising(n, round));
    for (std::size_t n = 0; n < 100; ++n) {
        const std::size_t round = random() % 700;
        longRun.push_back(rising(n, round));
        longRun.push_back({static_cast<Family>(n % 3), Numbered("P", n), Numbered("", round, ".9")});
    }
    orders.push_back({"a rising run longer than a block, then its releases again", longRun});
    return orders;
}

TEST(ReleaseHistoryTest, FindsWhatAPlainModelOfTheHistoryFinds) {
    for (const Order& order : Orders()) {
        SCOPED_TRACE(order.what);
        const std::vector<Said> modelled = Modelled(order.releases);
        // The history has something to say in each order, or the order shows nothing.
        EXPECT_FALSE(modelled.empty());
        EXPECT_EQ(Found(order.releases), modelled);
    }
}

}  // namespace
}  // namespace brimsel::report
