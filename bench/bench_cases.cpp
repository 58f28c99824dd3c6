// The texts of the benchmark cases, one set per kind.
#include "bench_cases.h"

#include <cstdio>

#include "brimsel.h"

namespace brimsel_bench {
namespace {

// count - 1 filler entries made by filler(i), then the deciding entry, joined by the separator.
template <class Filler>
std::string LongText(std::size_t count, Filler filler, std::string_view separator, std::string_view last) {
    std::string text;
    for (std::size_t i = 1; i < count; ++i) {
        text += filler(i);
        text += separator;
    }
    text += last;
    return text;
}

std::string Numbered(const char* format, std::size_t i) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, i);
    return buffer;
}

void AddSystem(std::vector<BenchCase>& cases) {
    constexpr std::string_view bytes = " &-.=";
    const auto add = [&](std::string label, std::string candidate, std::string installed, int expected,
                         std::string candidateVersion, std::string installedVersion, std::size_t entries) {
        cases.push_back({"SYSTEM", std::move(label), std::move(candidate), std::move(installed), expected,
                         std::move(candidateVersion), std::move(installedVersion), bytes, bytes, entries});
    };
    add("match", "CORE 1.2.0&BASE 1.1.0", "BASE 1.1.5", RESULT_APPLY, "1.2.0", "1.1.5", 1);
    add("refused", "CORE 1.2.0&BASE 1.1.0", "BASE 1.0.5", RESULT_NOT_APPLICABLE, "1.2.0", "1.0.5", 1);
    add("malformed", "CORE 1.2.0&BASE 1.1.0", "BASE 1.1.5& ", RESULT_INVALID, "1.2.0", "1.1.5", 1);
    add("bad-byte", "CORE 1.2.0&BASE 1.1.0", "BASE/1.1.5", RESULT_INVALID, "", "", 1);
    // No list here: the installed text grows by tokens that the rules read past.
    for (const std::size_t n : kWalkSizes)
        add("long:" + std::to_string(n), "CORE 1.2.0&BASE 1.1.0",
            "BASE 1.1.5 " + LongText(n, [](std::size_t i) { return Numbered("T%07zu", i); }, " ", "T"), RESULT_APPLY,
            "", "", n);
}

void AddOption(std::vector<BenchCase>& cases) {
    constexpr std::string_view candidateBytes = "-=& .";
    constexpr std::string_view listBytes = "-=& .,";
    const std::string list = "OPTB-3.00=ON&CORE 2.00,OPTC-1.00=OFF&CORE 2.00,OPTA-1.10=OFF&CORE 2.00";
    const auto add = [&](std::string label, std::string candidate, std::string installed, int expected,
                         std::string candidateVersion, std::string installedVersion, std::size_t entries) {
        cases.push_back({"OPTION", std::move(label), std::move(candidate), std::move(installed), expected,
                         std::move(candidateVersion), std::move(installedVersion), candidateBytes, listBytes,
                         entries});
    };
    add("match", "OPTA-1.20=ON&CORE 2.00", list, RESULT_APPLY, "1.20", "1.10", 3);
    add("refused", "OPTA-1.20=ON&CORE 2.50", list, RESULT_NOT_APPLICABLE, "1.20", "1.10", 3);
    add("malformed", "OPTA-1.20=ON&CORE 2.00", "OPTB-3.00=ON&CORE 2.00,OPTC-1.00=OFF&CORE 2.00,OPTA-1.10=OFF& ",
        RESULT_INVALID, "1.20", "1.10", 3);
    add("bad-byte", "OPTA-1.20=ON&CORE 2.00", "OPTB-3.00=ON&CORE 2.00,OPTC-1.00=OFF&CORE 2.00,OPTA-1.10=OFF;CORE 2.00",
        RESULT_INVALID, "", "", 3);
    for (const std::size_t n : kWalkSizes)
        add("walk:" + std::to_string(n), "OPTA-1.20=ON&CORE 2.00",
            LongText(n, [](std::size_t i) { return Numbered("OPT%07zu-1.00=ON&CORE 2.00", i); }, ",",
                     "OPTA-1.10=OFF&CORE 2.00"),
            RESULT_APPLY, "", "", n);
}

void AddAddin(std::vector<BenchCase>& cases) {
    constexpr std::string_view candidateBytes = "-& .";
    constexpr std::string_view listBytes = "-& .,";
    const std::string list = "Bar-1.0&Base 6,Baz-1.0&Base 5,Foo-1.0&Base 5";
    const auto add = [&](std::string label, std::string candidate, std::string installed, int expected,
                         std::string candidateVersion, std::string installedVersion, std::size_t entries) {
        cases.push_back({"ADD-IN", std::move(label), std::move(candidate), std::move(installed), expected,
                         std::move(candidateVersion), std::move(installedVersion), candidateBytes, listBytes,
                         entries});
    };
    add("match", "Foo-2.0&Base 5", list, RESULT_APPLY, "2.0", "1.0", 3);
    add("refused", "Foo-2.0&Base 6", list, RESULT_NOT_APPLICABLE, "2.0", "1.0", 3);
    add("malformed", "Foo-2.0&Base 5", "Bar-1.0&Base 6,Baz-1.0&Base 5,Foo-1.0& ", RESULT_INVALID, "2.0", "1.0", 3);
    add("bad-byte", "Foo-2.0&Base 5", "Bar-1.0&Base 6,Baz-1.0&Base 5,Foo-1.0=Base 5", RESULT_INVALID, "", "", 3);
    for (const std::size_t n : kWalkSizes)
        add("walk:" + std::to_string(n), "Foo-2.0&Base 5",
            LongText(n, [](std::size_t i) { return Numbered("Add%07zu-1.0&Base 5", i); }, ",", "Foo-1.0&Base 5"),
            RESULT_APPLY, "", "", n);
}

}  // namespace

std::vector<BenchCase> BenchCases() {
    std::vector<BenchCase> cases;
    AddSystem(cases);
    AddOption(cases);
    AddAddin(cases);
    return cases;
}

}  // namespace brimsel_bench
