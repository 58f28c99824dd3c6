// ScratchFile: a temporary file for reading and writing, in the user's temporary folder, removed at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace brimsel::testing_support {

// Unlike std::tmpfile, which msvcrt makes in the drive's root (refused to users without administrator
// rights, and racing between processes under Wine), the name comes from the system's temporary folder.
class ScratchFile {
public:
    ScratchFile();
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Null when no file could be made; why() then says what failed.
    std::FILE* get() const { return file_; }
    const std::string& why() const { return why_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string why_;
    std::FILE* file_ = nullptr;
};

// The whole of a file, read from its start.
std::string ReadAll(std::FILE* file);

// What a run over scratch streams gave: its status and what it wrote to each output.
struct ScratchRun {
    int status;
    std::string out;
    std::string err;
};

// Runs run(in, out, err) with the input in a scratch file and two empty ones for its output; a failure of
// the test and status -1 when no scratch file could be made.
template <class Run>
ScratchRun RunOnScratchFiles(const std::string& input, Run run) {
    const ScratchFile in, out, err;
    for (const ScratchFile* file : {&in, &out, &err}) {
        if (file->get() == nullptr) {
            ADD_FAILURE() << "no temporary file: " << file->why();
            return {-1, "", ""};
        }
    }
    std::fwrite(input.data(), 1, input.size(), in.get());
    std::rewind(in.get());
    const int status = run(in.get(), out.get(), err.get());
    return {status, ReadAll(out.get()), ReadAll(err.get())};
}

}  // namespace brimsel::testing_support
