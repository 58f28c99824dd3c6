// A plain, slow reading of the rules, for holding the library against: owned texts, bounds-tested access.
#pragma once

#include <string>
#include <vector>

namespace brimsel::reference {

inline constexpr int kApply = 1;
inline constexpr int kSkip = -1;
inline constexpr int kNotApplicable = -2;
inline constexpr int kInvalid = 0x800000;

inline constexpr int kInstall = 0;
inline constexpr int kUpdateCheck = 1;

using TextList = std::vector<std::string>;

TextList SplitText(std::string text, std::string delimiters);
int DigitValue(std::string text);

struct SystemRecord {
    std::string name, version, requiredName, requiredVersion;
};
struct OptionRecord {
    std::string name, version, state;
    int isOn = 0;
    std::string requiredName, requiredVersion;
};
struct AddinRecord {
    std::string name, version, requiredName, requiredVersion;
};

// Malformed texts raise std::out_of_range from a bounds-tested access, as the rules say.
int ParseSystemText(SystemRecord& record, std::string text);
int ParseOptionText(OptionRecord& record, std::string text);
int ParseAddinText(AddinRecord& record, std::string text);

int CheckSystem(std::string candidate, std::string installed, int mode);
int CheckOption(std::string candidate, std::string installed, int mode);
int CheckAddin(std::string candidate, std::string installed, int mode);

// True when every byte is an ASCII letter or digit or one of `others`.
bool HoldsOnly(const std::string& text, const std::string& others);

// The whole call: null texts count as empty, and every failure raised below answers kInvalid.
int Versioncheck(const char* candidate, const char* installed, const char* kind);

}  // namespace brimsel::reference
