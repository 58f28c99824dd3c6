// Console: the module's standard streams, held in memory, since a page has no files to give it.
#pragma once

#include <string>
#include <string_view>

namespace brimsel::wasm {

// Standard input reads `in` from its start; standard output and error start empty.
void ConsoleReset(std::string_view in);

// What was written, and flushed, to standard output and standard error since the reset.
const std::string& ConsoleOut();
const std::string& ConsoleErr();

}  // namespace brimsel::wasm
