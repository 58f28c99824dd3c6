// WriteBlockOutput: a block's text and its notes, written as one reader would have written them.
#pragma once

#include <cstdio>

#include "cli/io/output.h"
#include "cli/parallel/line_block.h"

namespace brimsel::cli {

// Writes the text up to each note, flushed, then the note on err, and the rest of the text; a note is
// written only once the text before it is. False once a write to out has failed.
bool WriteBlockOutput(const BlockOutput& output, Output& out, std::FILE* err);

}  // namespace brimsel::cli
