// ScratchFile: every one is a file of its own, readable after writing, and gone once it goes.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/scratch_file.h"

namespace brimsel::testing_support {
namespace {

// Judges by opening the file for reading, so a file that is there but cannot be opened counts as
// absent.
bool Exists(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr) std::fclose(file);
    return file != nullptr;
}

TEST(ScratchFileTest, EachIsAFileOfItsOwnThatIsRemovedWhenItGoes) {
    // All eight are held at once, so two that shared a path would show up as a wrong text in the
    // second loop.
    std::vector<std::unique_ptr<ScratchFile>> files;
    for (int i = 0; i < 8; ++i) {
        files.push_back(std::make_unique<ScratchFile>());
        ASSERT_NE(files.back()->get(), nullptr) << files.back()->why();
        const std::string text = "file " + std::to_string(i);
        std::fputs(text.c_str(), files.back()->get());
    }
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i) {
        std::FILE* file = files[i]->get();
        // Takes the stream back to its start; C also asks for a repositioning between writing and
        // reading on one stream.
        std::rewind(file);
        char read[16] = {};
        ASSERT_NE(std::fgets(read, sizeof read, file), nullptr);
        EXPECT_EQ(std::string(read), "file " + std::to_string(i));
        EXPECT_TRUE(Exists(files[i]->path())) << files[i]->path();
        // The paths are copied out because clear() destroys the objects that are asked for them.
        paths.push_back(files[i]->path());
    }
    files.clear();
    for (const std::string& path : paths) EXPECT_FALSE(Exists(path)) << path;
}

}  // namespace
}  // namespace brimsel::testing_support
