// ScratchFile: a temporary file for reading and writing, in the user's temporary folder, removed at the end.
#pragma once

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

}  // namespace brimsel::testing_support
