#include "platform/file.h"

#include <sys/stat.h>

#include <array>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/faults.h"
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

// A test makes the reads of one open file fail, by either way of reading, and leaves the others alone.
TEST(File, TheReadSeamFailsEitherWayOfReadingTheFileThatItNames) {
    const ScratchFolder folder;
    writeFile("struck", "abcd");
    writeFile("spared", "efgh");
    File struck;
    File spared;
    ASSERT_FALSE(struck.open("struck", OpenMode::Read));
    ASSERT_FALSE(spared.open("spared", OpenMode::Read));
    static ino_t target = 0;
    struct stat status {};
    ASSERT_EQ(stat("struck", &status), 0);
    target = status.st_ino;
    fault_setReadHook([](int descriptor) {
        struct stat of {};
        return fstat(descriptor, &of) == 0 && of.st_ino == target ? SystemError{EIO} : SystemError{};
    });
    std::array<u8, 4> bytes{};
    EXPECT_EQ(struck.read(bytes).error.number, EIO);
    EXPECT_EQ(struck.readAt(0, bytes).error.number, EIO);
    EXPECT_EQ(spared.read(bytes).count, 4u);
    EXPECT_EQ(spared.readAt(0, bytes).count, 4u);
    fault_setReadHook(nullptr);
    EXPECT_EQ(struck.read(bytes).count, 4u);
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
