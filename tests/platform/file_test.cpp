/*
 * Exercises files, paths and exit statuses against the real file system, with each file test
 * working in a scratch folder of its own. The calls under test return an error that is false on
 * success, so ASSERT_FALSE around a call means that it worked. Two tests install a watcher or a
 * read hook that is shared by the whole process, and both take it out again before they end. The
 * permission test runs its steps in a child process that has given up the superuser's rights.
 */
#include "platform/file.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    // Only a CR directly before an LF is dropped. The run "\r\r\n" therefore keeps its first CR
    // and becomes "\r\n", and the CR at the very end stays.
    writeFile("a dir/b.c.txt", "one\r\ntwo\rthree\r\r\n\r");
    std::string text;
    ASSERT_FALSE(file_readText("a dir\\b.c.txt", text));
    EXPECT_EQ(text, "one\ntwo\rthree\r\n\r");
    EXPECT_EQ(file_readText("a dir", text).number, EISDIR);
    // The name is 13 characters, a NUL and an x. Cut at the NUL it would name the file that
    // exists, so ENOENT shows that the whole name counts.
    EXPECT_EQ(file_readText(std::string_view("a dir/b.c.txt\0x", 15), text).number, ENOENT);
}

TEST(File, OneWriterAtATimeHoldsTheLock) {
    const ScratchFolder folder;
    File first;
    File second;
    ASSERT_FALSE(first.open("shared", OpenMode::Create));
    ASSERT_FALSE(second.open("shared", OpenMode::Update));
    EXPECT_FALSE(first.lockForWriting());
    // Both objects belong to one process, so the lock has to be held per open file: a lock held
    // per process would let the second one in. Closing the first file releases it.
    EXPECT_TRUE(second.lockForWriting());
    EXPECT_FALSE(first.close());
    EXPECT_FALSE(second.lockForWriting());
}

// A gathered write puts its pieces one after another, more of them than one call of the system takes, and the seam sees
// each piece written where it went.
std::vector<std::pair<u64, std::string>> watched;

TEST(File, AGatheredWriteLaysItsPiecesOutInOrder) {
    const ScratchFolder folder;
    std::vector<std::string> texts;
    std::string expected = "head";
    for (int piece = 0; piece < 2500; ++piece) {
        // The lengths run from 0 to 6 over and over, so every seventh piece is empty. The 2500
        // pieces come to 357 * 21 = 7497 bytes.
        texts.push_back(std::string(static_cast<size_t>(piece % 7), static_cast<char>('a' + piece % 26)));
        expected += texts.back();
    }
    std::vector<std::span<const u8>> pieces;
    for (const std::string& text : texts) pieces.push_back({reinterpret_cast<const u8*>(text.data()), text.size()});
    File file;
    ASSERT_FALSE(file.open("gathered", OpenMode::Create));
    ASSERT_FALSE(file.writeAt(0, {reinterpret_cast<const u8*>("head"), 4}).error);
    watched.clear();
    // The lambda captures nothing and so records into the namespace-level list. It copies the
    // bytes of each event, to be compared after the write is over.
    fault_setWatcher([](const StoreEvent& event) {
        watched.emplace_back(event.offset,
                             std::string(reinterpret_cast<const char*>(event.bytes.data()), event.bytes.size()));
    });
    const Transfer transfer = file.writeGatheredAt(4, pieces);
    fault_setWatcher(nullptr);
    EXPECT_FALSE(transfer.error);
    EXPECT_EQ(transfer.count, expected.size() - 4);
    ASSERT_FALSE(file.close());
    EXPECT_EQ(readFile("gathered"), expected);
    std::string seen = "head";
    for (const auto& [offset, bytes] : watched) {
        // Each event has to start where the one before it ended, which rules out gaps, overlaps
        // and a changed order. The first starts at 4, behind "head".
        EXPECT_EQ(offset, seen.size());
        seen += bytes;
    }
    EXPECT_EQ(seen, expected);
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
    // Static, because the hook captures nothing. The inode number identifies the file whichever
    // descriptor the hook is handed.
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
    // With the hook gone the same file yields all four bytes, so the failed reads did not move its
    // position.
    EXPECT_EQ(struck.read(bytes).count, 4u);
}

// A file given the permissions of another keeps the group's bits only under that file's group: one that a user outside
// the group makes stays under the user's group, whose members must not read or write it.
TEST(File, PermissionsCopiedWithoutTheGroupLeaveTheGroupNone) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser, to act as a user outside the group";
    const passwd* entry = ::getpwnam("nobody");
    if (!entry) GTEST_SKIP() << "needs the user nobody";
    const uid_t user = entry->pw_uid;
    const gid_t userGroup = entry->pw_gid;
    constexpr gid_t kOtherGroup = 4000003;  // no group of the system, so nobody is not in it
    const ScratchFolder folder;
    // The child no longer runs as the superuser when it creates "copy", so the folder must be
    // writable for others.
    ASSERT_EQ(::chmod(".", 0777), 0);
    writeFile("model", "");
    ASSERT_EQ(::chown("model", 0, kOtherGroup), 0);
    ASSERT_EQ(::chmod("model", 0664), 0);

    for (const bool created : {true, false}) {
        SCOPED_TRACE(created ? "createLike" : "copyPermissionsFrom");
        std::filesystem::remove("copy");
        const pid_t child = ::fork();
        if (child == 0) {
            // The user is changed last: once the superuser's rights are gone, the process may no
            // longer change its groups.
            if (::setgroups(0, nullptr) != 0 || ::setgid(userGroup) != 0 || ::setuid(user) != 0) _exit(2);
            File model;
            File copy;
            // The child leaves by _exit, which runs no destructors, so the scratch folder stays in
            // place for the parent. Each failing step has its own number, which the parent's check
            // of the status reports.
            if (model.open("model", OpenMode::Read)) _exit(3);
            const std::array<u8, 1> first{'x'};
            if (created) _exit(copy.createLike("copy", model, first) ? 4 : 0);
            if (copy.open("copy", OpenMode::Create)) _exit(5);
            _exit(copy.copyPermissionsFrom("model") ? 6 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        struct stat facts {};
        ASSERT_EQ(::stat("copy", &facts), 0);
        EXPECT_EQ(facts.st_gid, userGroup);
        // The model's 0664 loses its group bits and keeps the rest: 0604.
        EXPECT_EQ(facts.st_mode & 0777, 0604u);
    }
}

TEST(Path, TheSystemSaysWhichNamesAreOneFile) {
    const ScratchFolder folder;
    writeFile("dir/file", "");
    writeFile("dir/FILE", "");
    std::filesystem::create_hard_link("dir/file", "hard");
    std::filesystem::create_symlink("dir/later", "dangling");
    EXPECT_TRUE(path_sameFile("dir\\file", "./hard"));
    // The target of the link does not exist, yet both names lead to the same missing file. The
    // last check has two missing names in different folders, and those differ.
    EXPECT_TRUE(path_sameFile("dangling", "dir/../dir/later"));
    EXPECT_FALSE(path_sameFile("dir/file", "dir/FILE"));
    EXPECT_FALSE(path_sameFile("later", "dir/later"));
}

TEST(Process, NoFailureLeavesAsASuccess) {
    EXPECT_EQ(process_exitStatus(0), 0);
    EXPECT_EQ(process_exitStatus(-1), 255);
    // The system passes on only the low eight bits of a status. Those of 0x8000 are zero, which
    // would read as success, so 1 takes their place; -1 gives 255 by itself.
    EXPECT_EQ(process_exitStatus(0x8000), 1);
}

}  // namespace
}  // namespace qrx::test
