#include "platform/file.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "support/scratch.h"

namespace qrx::test {
namespace {

TEST(File, TextIsReadThroughEitherSeparatorWithCrLfAsLf) {
    const ScratchFolder folder;
    writeFile("a dir/b.c.txt", "one\r\ntwo\rthree\r\r\n\r");
    std::string text;
    ASSERT_FALSE(file_readText("a dir\\b.c.txt", text));
    EXPECT_EQ(text, "one\ntwo\rthree\r\n\r");
    EXPECT_EQ(file_readText("a dir", text).number, EISDIR);
    EXPECT_EQ(file_readText(std::string_view("a dir/b.c.txt\0x", 15), text).number, ENOENT);
}

TEST(File, OneWriterAtATimeHoldsTheLock) {
    const ScratchFolder folder;
    File first;
    File second;
    ASSERT_FALSE(first.open("shared", OpenMode::Create));
    ASSERT_FALSE(second.open("shared", OpenMode::Update));
    EXPECT_FALSE(first.lockForWriting());
    EXPECT_TRUE(second.lockForWriting());
    EXPECT_FALSE(first.close());
    EXPECT_FALSE(second.lockForWriting());
}

TEST(Path, TheSystemSaysWhichNamesAreOneFile) {
    const ScratchFolder folder;
    writeFile("dir/file", "");
    writeFile("dir/FILE", "");
    std::filesystem::create_hard_link("dir/file", "hard");
    std::filesystem::create_symlink("dir/later", "dangling");
    EXPECT_TRUE(path_sameFile("dir\\file", "./hard"));
    EXPECT_TRUE(path_sameFile("dangling", "dir/../dir/later"));
    EXPECT_FALSE(path_sameFile("dir/file", "dir/FILE"));
    EXPECT_FALSE(path_sameFile("later", "dir/later"));
}

TEST(Process, NoFailureLeavesAsASuccess) {
    EXPECT_EQ(process_exitStatus(0), 0);
    EXPECT_EQ(process_exitStatus(-1), 255);
    EXPECT_EQ(process_exitStatus(0x8000), 1);
}

}  // namespace
}  // namespace qrx::test
