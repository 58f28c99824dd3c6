// WriteBlockOutput: the text between notes in one write each, so that a shared terminal keeps the order.
#include "cli/parallel/ordered_writer.h"

namespace brimsel::cli {

bool WriteBlockOutput(const BlockOutput& output, Output& out, std::FILE* err) {
    std::size_t at = 0;
    for (const BlockNote& note : output.notes) {
        if (!out.Write(output.text.data() + at, note.at - at)) return false;
        at = note.at;
        std::fputs(note.text.c_str(), err);
    }
    return out.Write(output.text.data() + at, output.text.size() - at);
}

}  // namespace brimsel::cli
