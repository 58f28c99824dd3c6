// ScratchFile: GetTempPath and GetTempFileName on Windows, mkstemp in TMPDIR (or /tmp) elsewhere.
#include "scratch_file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

namespace brimsel::testing_support {

ScratchFile::ScratchFile() {
#ifdef _WIN32
    char folder[MAX_PATH + 1];
    char name[MAX_PATH + 1];
    // The call gives 0 on failure and the size it needs when the folder does not fit, so the test
    // below has to refuse lengths above MAX_PATH too.
    const DWORD length = GetTempPathA(sizeof folder, folder);
    // GetTempFileName makes the file, under a name that no other process holds.
    if (length == 0 || length > MAX_PATH || GetTempFileNameA(folder, "brm", 0, name) == 0) {
        why_ = "no temporary file name: error " + std::to_string(GetLastError());
        return;
    }
    path_ = name;
    file_ = std::fopen(name, "w+b");
#else
    const char* folder = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkstemp writes the chosen name over the six X's, so the
    // pattern has to be a string of our own that can be changed.
    std::string pattern = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/brimsel-XXXXXX";
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        why_ = "mkstemp(" + pattern + "): " + std::strerror(errno);
        return;
    }
    // Set before the stream is opened, so that the destructor removes the file even when fdopen
    // fails.
    path_ = pattern;
    file_ = fdopen(descriptor, "w+b");
    if (file_ == nullptr) close(descriptor);
#endif
    if (file_ == nullptr) why_ = "cannot open " + path_ + ": " + std::strerror(errno);
}

ScratchFile::~ScratchFile() {
    // Closed before it is removed, since Windows does not delete a file that is still open here.
    if (file_ != nullptr) std::fclose(file_);
    if (!path_.empty()) std::remove(path_.c_str());
}

std::string ReadAll(std::FILE* file) {
    std::string text;
    // A stream that was just written to must be repositioned before it may be read.
    std::rewind(file);
    char block[4096];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
    return text;
}

}  // namespace brimsel::testing_support
