/*
 * Checks that an output file replaces its target only at the commit, and what is left behind when
 * a step fails, a signal arrives or the target is not a regular file. A writer opens the output
 * for a target, writes through its file and then commits; until then readers of a regular target
 * get the old content. The kind decides what a failure leaves: a library keeps its old file, while
 * a product is removed. Most tests end by listing the scratch folder, so that a forgotten work
 * file shows up.
 */
#include "platform/output_file.h"

#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/faults.h"
#include "support/scratch.h"
#include "tools/bytes.h"

namespace qrx::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Returns the first error of the three steps. On an early return the output goes out of scope
// without a commit, and that alone has to clean up.
SystemError writeWhole(std::string_view target, OutputKind kind, ByteView bytes) {
    OutputFile output;
    if (SystemError error = output.open(target, kind)) return error;
    if (SystemError error = output.file().write(bytes).error) return error;
    return output.commit();
}

TEST(OutputFile, ReadersSeeTheOldFileUntilTheCommit) {
    const ScratchFolder folder;
    writeFile("dir/real", "old");
    fs::permissions("dir/real", fs::perms::owner_all);
    fs::create_symlink("dir/real", "link");

    OutputFile output;
    // The output is opened through the link, but the file behind it must be the one replaced: the
    // link stays a link, and the new file takes over the old permissions.
    ASSERT_FALSE(output.open("link", OutputKind::Library));
    ASSERT_FALSE(output.file().write(bytesOfText("new")).error);
    EXPECT_EQ(readFile("link"), "old");
    ASSERT_FALSE(output.commit());

    EXPECT_EQ(readFile("dir/real"), "new");
    EXPECT_TRUE(fs::is_symlink("link"));
    EXPECT_EQ(fs::status("dir/real").permissions(), fs::perms::owner_all);
    EXPECT_EQ(folder.files(), (Names{"dir/real", "link"}));
}

TEST(OutputFile, AFailedStepKeepsALibraryAndRemovesAProduct) {
    static StoreStep failing;
    // A hook that returns error number 0 lets the step go ahead, so just the chosen step fails.
    fault_setHook([](StoreStep step) { return SystemError{step == failing ? EIO : 0}; });
    for (const StoreStep step : {StoreStep::Create, StoreStep::Write, StoreStep::Close, StoreStep::Rename}) {
        const ScratchFolder folder;
        writeFile("library", "old");
        writeFile("product", "old");
        failing = step;
        EXPECT_EQ(writeWhole("library", OutputKind::Library, bytesOfText("new")).number, EIO);
        EXPECT_EQ(writeWhole("product", OutputKind::Product, bytesOfText("new")).number, EIO);
        EXPECT_EQ(folder.files(), Names{"library"});
        EXPECT_EQ(readFile("library"), "old");
    }
    fault_setHook(nullptr);
}

TEST(OutputFile, WhatIsNoRegularFileIsNeverReplaced) {
    const ScratchFolder folder;
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    File reader;
    // The test holds the pipe open itself, so that opening it for output finds a reader and need
    // not wait for one.
    ASSERT_FALSE(reader.open("pipe", OpenMode::Update));

    OutputFile failed;
    ASSERT_FALSE(failed.open("pipe", OutputKind::Product));
    // Discarding a product would remove a regular file; the pipe has to survive it.
    failed.discard();
    ASSERT_FALSE(writeWhole("pipe", OutputKind::Product, bytesOfText("abc")));

    std::array<u8, 3> received{};
    ASSERT_FALSE(reader.read(received).error);
    EXPECT_EQ(ByteView(received).chars(), "abc");
    EXPECT_TRUE(fs::is_fifo("pipe"));
    EXPECT_EQ(writeWhole(".", OutputKind::Product, {}).number, EISDIR);
    EXPECT_EQ(writeWhole("missing/file", OutputKind::Product, {}).number, ENOENT);
}

TEST(OutputFile, ATerminationSignalTakesTheWorkFileWithIt) {
    const ScratchFolder folder;
    writeFile("library", "old");
    const auto terminateWhileWriting = [] {
        std::signal(SIGTERM, SIG_DFL);
        OutputFile output;
        // The signal is raised only if the open succeeded. After a failed open the lambda returns,
        // and the missing death fails the test.
        if (!output.open("library", OutputKind::Library)) std::raise(SIGTERM);
    };
    EXPECT_EXIT(terminateWhileWriting(), testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(folder.files(), Names{"library"});
}

}  // namespace
}  // namespace qrx::test
