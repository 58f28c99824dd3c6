// ForEachLine: the lines of a catalogue held in memory, numbered as the readers of files number them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace brimsel::report {

// Calls on(line, size, number) for each line that may be a call, with line[size] a writable zero. Lines end
// at "\n" (a carriage return before it is dropped); empty lines, lines that begin with "#" and a UTF-8 byte
// order mark at the start are no calls, and count in the line numbers.
template <class OnLine>
void ForEachLine(std::string_view lines, OnLine&& on) {
    if (lines.starts_with("\xEF\xBB\xBF")) lines.remove_prefix(3);
    std::string line;
    for (std::uint64_t number = 1; !lines.empty(); ++number) {
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        line.assign(lines.substr(0, end));
        lines.remove_prefix(end < lines.size() ? end + 1 : end);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        const std::size_t size = line.size();
        line.push_back('\0');
        on(line.data(), size, number);
    }
}

}  // namespace brimsel::report
