// VersioncheckW against Versioncheck on the UTF-8 form of generated UTF-16 texts, linked and as the shipped library.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "bound_library.h"
#include "brimsel.h"
#include "case_file_fixture.h"
#include "support/long_texts.h"

namespace brimsel {
namespace {

using Wide = std::basic_string<BRIMSEL_CHAR16>;

Wide WideOf(std::string_view ascii) { return Wide(ascii.begin(), ascii.end()); }

Wide Units(std::initializer_list<unsigned> units) {
    Wide text;
    for (const unsigned unit : units) text += static_cast<BRIMSEL_CHAR16>(unit);
    return text;
}

// Code units past ASCII whose low byte, or whose half, would pass for an allowed byte or a zero if a unit
// were cut down instead of counted as outside every set; surrogate pairs and unpaired halves.
const std::array<Wide, 12> kPastAscii = {
    Units({0x80}),          Units({0xE9}),   Units({0x100}),         Units({0x141}),
    Units({0x2C2C}),        Units({0x3031}), Units({0x2620}),        Units({0xFFFF}),
    Units({0xD83D, 0xDE00}), Units({0xD800}), Units({0xDFFF}),       Units({0xDBFF, 0x41}),
};

// UTF-8, with an unpaired surrogate as the three bytes that would encode it, none of them in any set.
std::string Utf8Of(const Wide& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned long code = static_cast<unsigned long>(text[i]) & 0xFFFF;
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size()) {
            const unsigned long low = static_cast<unsigned long>(text[i + 1]) & 0xFFFF;
            if (low >= 0xDC00 && low < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (code < 0x80) {
            bytes += static_cast<char>(code);
        } else if (code < 0x800) {
            bytes += static_cast<char>(0xC0 | (code >> 6));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes += static_cast<char>(0xE0 | (code >> 12));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (code >> 18));
            bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return bytes;
}

// One call: each text null or not; a wide one and its UTF-8 form.
struct WideCall {
    bool candidateNull = false, installedNull = false, kindNull = false;
    Wide candidate, installed, kind;
};

const BRIMSEL_CHAR16* Pointer(bool null, const Wide& text) { return null ? nullptr : text.c_str(); }

class WideAgreement {
public:
    WideAgreement() {
        std::string why;
        shipped_ = brimsel_bench::BindVersioncheckW(why);
        EXPECT_NE(shipped_, nullptr) << why;
    }

    // Both entries of the wide call answer what Versioncheck answers on its UTF-8 form.
    void Check(const WideCall& call, int expected) {
        ++calls_;
        const int linked = VersioncheckW(Pointer(call.candidateNull, call.candidate),
                                         Pointer(call.installedNull, call.installed), Pointer(call.kindNull, call.kind));
        const int shipped = shipped_ == nullptr ? expected
                                                : shipped_(Pointer(call.candidateNull, call.candidate),
                                                           Pointer(call.installedNull, call.installed),
                                                           Pointer(call.kindNull, call.kind));
        if ((linked != expected || shipped != expected) && ++failures_ <= 10)
            ADD_FAILURE() << "expected " << expected << ", linked " << linked << ", shipped " << shipped << ": "
                          << Shown(call.candidateNull, call.candidate) << " " << Shown(call.installedNull, call.installed)
                          << " " << Shown(call.kindNull, call.kind);
    }

    void CheckAgainstUtf8(const WideCall& call) {
        const std::string candidate = Utf8Of(call.candidate), installed = Utf8Of(call.installed), kind = Utf8Of(call.kind);
        Check(call, Versioncheck(call.candidateNull ? nullptr : candidate.c_str(),
                                 call.installedNull ? nullptr : installed.c_str(), call.kindNull ? nullptr : kind.c_str()));
    }

    std::size_t calls() const { return calls_; }

private:
    static std::string Shown(bool null, const Wide& text) {
        if (null) return "(null)";
        std::string shown = "[" + Utf8Of(text).substr(0, 120);
        return shown + (text.size() > 120 ? "...]" : "]");
    }

    brimsel_bench::VersioncheckWFunction shipped_ = nullptr;
    std::size_t calls_ = 0;
    std::size_t failures_ = 0;
};

// A byte text made wide: ASCII unit for unit, every byte from 0x80 up as one of the units past ASCII.
Wide WideOfBytes(const char* bytes, std::size_t& pick) {
    Wide text;
    for (const char* at = bytes; *at != 0; ++at)
        text += static_cast<unsigned char>(*at) < 0x80 ? Wide(1, static_cast<BRIMSEL_CHAR16>(*at))
                                                       : kPastAscii[pick++ % kPastAscii.size()];
    return text;
}

using WideCases = testing_support::CaseFile;

// A case's texts widened, each by WideOfBytes, its nulls kept.
WideCall WideOfCase(const brimsel_case& c, std::size_t& pick) {
    WideCall call;
    call.candidateNull = c.candidate == nullptr;
    call.installedNull = c.installed == nullptr;
    call.kindNull = c.kind == nullptr;
    if (!call.candidateNull) call.candidate = WideOfBytes(c.candidate, pick);
    if (!call.installedNull) call.installed = WideOfBytes(c.installed, pick);
    if (!call.kindNull) call.kind = WideOfBytes(c.kind, pick);
    return call;
}

TEST_F(WideCases, EveryRowAnswersAsItsUtf8Form) {
    WideAgreement agreement;
    std::size_t pick = 0;
    for (std::size_t i = 0; i < set_.count; ++i) {
        const brimsel_case& c = set_.cases[i];
        SCOPED_TRACE(Describe(c));
        const WideCall call = WideOfCase(c, pick);
        agreement.CheckAgainstUtf8(call);
    }
    EXPECT_EQ(agreement.calls(), set_.count);
}

TEST_F(WideCases, AsciiRowsGiveTheFilesAnswers) {
    WideAgreement agreement;
    auto ascii = [](const char* text) {
        for (const char* at = text; at != nullptr && *at != 0; ++at)
            if (static_cast<unsigned char>(*at) >= 0x80) return false;
        return true;
    };
    std::size_t pick = 0, rows = 0;
    for (std::size_t i = 0; i < set_.count; ++i) {
        const brimsel_case& c = set_.cases[i];
        if (!ascii(c.candidate) || !ascii(c.installed) || !ascii(c.kind)) continue;
        SCOPED_TRACE(Describe(c));
        const WideCall call = WideOfCase(c, pick);
        agreement.Check(call, c.expected);
        ++rows;
    }
    EXPECT_GT(rows, set_.count / 2);
}

constexpr std::array<std::string_view, 6> kKinds = {"SYSTEM", "SYSTEM_UPDATESCHECK", "OPTION",
                                                    "OPTION_UPDATESCHECK", "ADD-IN", "ADD-IN_UPDATESCHECK"};

// Units past ASCII put in at random places of a text, none at all now and then.
Wide Spoilt(LongTexts& texts, const std::string& ascii) {
    Wide text = WideOf(ascii);
    if (texts.OneIn(2)) return text;
    for (std::size_t n = 1 + texts.Below(3); n > 0; --n)
        text.insert(texts.Below(text.size() + 1), kPastAscii[texts.Below(kPastAscii.size())]);
    return text;
}

// Candidate and installed text of each kind, short and long, within the room the wide entry narrows into.
TEST(WideEntryTest, GeneratedTextsAnswerAsTheirUtf8Form) {
    LongTexts texts(31);
    WideAgreement agreement;
    for (int round = 0; round < 3000; ++round) {
        const std::string_view keyword = kKinds[texts.Below(kKinds.size())];
        texts.NewNames(keyword[0] != 'A');
        auto entry = [&] {
            return keyword[0] == 'S' ? texts.SystemText() : keyword[0] == 'O' ? texts.OptionText() : texts.AddinText();
        };
        const std::string candidate = entry();
        std::string installed = keyword[0] == 'S' ? entry() : texts.Join(texts.Entries(entry));
        if (candidate.size() + installed.size() + 2 > 16384) installed.resize(16384 - 2 - candidate.size());
        WideCall call;
        call.candidate = Spoilt(texts, candidate);
        call.installed = Spoilt(texts, installed);
        call.kind = texts.OneIn(10) ? Spoilt(texts, std::string(keyword)) : WideOf(keyword);
        if (call.candidate.size() + call.installed.size() + 2 > 16384) continue;
        call.candidateNull = texts.OneIn(40);
        call.installedNull = texts.OneIn(40);
        call.kindNull = texts.OneIn(80);
        agreement.CheckAgainstUtf8(call);
    }
    EXPECT_GT(agreement.calls(), 2900u);
}

// Keywords cut, lengthened and spelt with a unit past ASCII whose low byte is the keyword's own.
TEST(WideEntryTest, KindsAnswerAsTheirUtf8Form) {
    WideAgreement agreement;
    const std::string texts[] = {"SYSTEM", "SYSTEM_UPDATESCHECK", "SYSTEM_UPDATESCHECKX", "SYSTEM_UPDATESCHECK" +
                                 std::string(4, 'X'), "SYSTEM" + std::string(100, ' '), "ADD-I", "", "OPTION_"};
    for (const std::string& kind : texts) {
        for (std::size_t at = 0; at <= kind.size(); ++at) {
            WideCall call;
            call.candidate = WideOf("CORE 1.2");
            call.installed = WideOf("CORE 1.1");
            call.kind = WideOf(kind);
            agreement.CheckAgainstUtf8(call);
            if (at < kind.size()) call.kind[at] = static_cast<BRIMSEL_CHAR16>(0x100 | static_cast<unsigned char>(kind[at]));
            else call.kind += kPastAscii[at % kPastAscii.size()];
            agreement.CheckAgainstUtf8(call);
        }
    }
}

// Past the room, a call that reads a text answers RESULT_INVALID; the rules that read none answer as ever.
TEST(WideEntryTest, TextsPastTheRoomAnswerAsTheHeaderSays) {
    WideAgreement agreement;
    // Foo-1.2 over a list of add-ins whose last entry, Foo-1.1, decides: RESULT_APPLY when read.
    auto list = [](std::size_t units) { return WideOf(std::string(units - 10, 'B') + "-1,Foo-1.1"); };
    struct Row {
        std::size_t candidate, installed;
        const char* kind;
        int expected;
    };
    const Row rows[] = {
        {7, 16382 - 7, "ADD-IN", RESULT_APPLY},         {7, 16383 - 7, "ADD-IN", RESULT_INVALID},
        {7, 100000, "ADD-IN_UPDATESCHECK", RESULT_INVALID}, {16375, 7, "ADD-IN", RESULT_APPLY},
        {16376, 7, "ADD-IN", RESULT_INVALID},
        {100000, 0, "ADD-IN", RESULT_APPLY},            {100000, 0, "ADD-IN_UPDATESCHECK", RESULT_SKIP},
        {0, 100000, "ADD-IN", RESULT_INVALID},          {100000, 100000, "ADD-I", RESULT_INVALID},
        {16383, 0, "ADD-IN", RESULT_APPLY},             {16384, 0, "ADD-IN_UPDATESCHECK", RESULT_SKIP},
    };
    for (const Row& row : rows) {
        WideCall call;
        if (row.candidate > 0) call.candidate = WideOf("Foo-1.") + Wide(row.candidate - 6, '2');
        if (row.installed > 0) call.installed = row.installed < 10 ? WideOf("Foo-1.1").substr(0, row.installed)
                                                                   : list(row.installed);
        call.kind = WideOf(row.kind);
        SCOPED_TRACE(std::to_string(row.candidate) + " and " + std::to_string(row.installed) + " units, " + row.kind);
        ASSERT_EQ(call.candidate.size(), row.candidate);
        ASSERT_EQ(call.installed.size(), row.installed);
        agreement.Check(call, row.expected);
    }
}

}  // namespace
}  // namespace brimsel
