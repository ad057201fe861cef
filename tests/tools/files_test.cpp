// File specifications, the search for a file, and checked reads and writes.
#include <gtest/gtest.h>

#include "platform/faults.h"
#include "support/scratch.h"
#include "tools/bin_io.h"
#include "tools/dumpstream.h"
#include "tools/file_spec.h"
#include "tools/tool_msg.h"

namespace qrx::test {
namespace {

TEST(FileSpec, IsSplitAndBuiltAgain) {
    const std::tuple<const char*, FileSpec, const char*> cases[] = {
        {"c:\\a\\b.c;3", {"c", "\\a\\", "b", "c"}, "c:\\a\\b.c"},
        {"/a;b/c:d.x/e f.tar.gz", {"", "/a;b/c:d.x/", "e f.tar", "gz"}, "/a;b/c:d.x/e f.tar.gz"},
        {"\\b", {"", "\\", "b", ""}, "\\b"},
        {"a[1].x", {"", "", "a[1]", "x"}, "a[1].x"},
        {"a.b/", {"", "a.b/", "", ""}, "a.b"},
    };
    for (const auto& [text, parts, built] : cases) {
        EXPECT_EQ(fileSpec_parse(text), parts) << text;
        EXPECT_EQ(fileSpec_build(parts), built);
    }
    EXPECT_EQ(fileSpec_parse("sys:[1,2]a.b").directory, "[1,2]");
    EXPECT_EQ(fileSpec_build({"", "a\\b", "c", ""}), "a\\b\\c");
    EXPECT_EQ(fileSpec_shortenPath("/First/Second/Name", 15), ".../second/name");
    EXPECT_EQ(fileSpec_shortenPath("/First/Second/Name", 14), ".../name");
}

TEST(FileSpec, OutputNames) {
    EXPECT_EQ(fileSpec_makeOutputName("a.b\\c", "unused", ".qo"), "a.b\\c.qo");
    EXPECT_EQ(fileSpec_makeOutputName("c.x", "unused", ".qo"), "c.x");
    EXPECT_EQ(fileSpec_makeOutputName("", "dir/x.tar.gz", ".qo"), "dir/x.tar.qo");
}

TEST(FileSpec, TheSearchOrderDependsOnWhatIsAsked) {
    const ScratchFolder folder;
    for (const char* path : {"all.x", "listed/all.x", "mine/all.x", "listed/far.x", "UNSET/odd.x", "c:own.x"}) {
        writeFile(path, "");
    }
    const ScopedVariable listed("LIST", "missing;;listed");
    const ScopedVariable mine("MINE", folder.path() + "/mine/");

    const std::tuple<const char*, u32, QrxStatus, const char*> cases[] = {
        {"all.x", kFindExisting, QRX_SUCCESS, "/all.x"},
        {"all.x", kFindPreferWritable, QRX_SUCCESS, "/listed/all.x"},
        {"mine:all.x", kFindExisting, QRX_SUCCESS, "/mine/all.x"},
        {"mine:far", kFindExisting, QRX_SUCCESS, "/listed/far.x"},
        {"odd.x", kFindExisting, QRX_SUCCESS, "/UNSET/odd.x"},
        {"c:own.x", kFindExisting, QRX_SUCCESS, "/c:own.x"},
        {"none.x", kFindExisting, QRX_FAILED, "/UNSET/none.x"},
        {"none.x", kFindWritable, QRX_CANNOTOPEN, "/none.x"},
    };
    for (const auto& [name, flags, status, path] : cases) {
        const FoundFile found = fileSpec_find({name, "LIST;UNSET", ".x", flags});
        EXPECT_EQ(found.status, status) << name;
        EXPECT_EQ(found.path, folder.path() + path);
    }
    EXPECT_EQ(fileSpec_find({"mine:", "LIST"}).status, QRX_ERROR);
}

TEST(FileSpec, AskingWhetherAFileCanBeCreatedTouchesNothing) {
    const ScratchFolder folder;
    writeFile("old", "kept");
    EXPECT_EQ(fileSpec_find({.name = "old", .flags = kFindCreate}).status, QRX_SUCCESS);
    EXPECT_EQ(fileSpec_find({.name = "new", .flags = kFindCreate}).status, QRX_SUCCESS);
    EXPECT_EQ(fileSpec_find({.name = "missing/new", .flags = kFindCreate}).status, QRX_FAILED);
    EXPECT_EQ(folder.files(), std::vector<std::string>{"old"});
    EXPECT_EQ(readFile("old"), "kept");
}

TEST(FileSpec, ThereAreFifteenNumberedStreams) {
    const ScratchFolder folder;
    NumberedStreams streams;
    const FileSearch create{.name = "file", .flags = kFindCreate, .streams = &streams};
    for (int slot = 0; slot < 15; ++slot) ASSERT_EQ(fileSpec_find(create).slot, slot);
    EXPECT_EQ(fileSpec_find(create).status, QRX_FAILED);

    size_t written = 0;
    EXPECT_EQ(fileSpec_writeNumbered(streams, 3, bytesOfText("abc"), written), QRX_SUCCESS);
    EXPECT_EQ(fileSpec_closeNumbered(streams, 3), QRX_SUCCESS);
    EXPECT_EQ(fileSpec_writeNumbered(streams, 3, bytesOfText("abc"), written), QRX_FAILED);
    EXPECT_EQ(readFile("file"), "abc");
    EXPECT_EQ(fileSpec_find({.name = "file", .streams = &streams}).slot, 3);
}

TEST(BinIO, MovesAllItsBytesOrSaysWhyNot) {
    const ScratchFolder folder;
    CapturedOutput output;
    toolMsg_setErrorHook([](std::string_view text) { toolMsg_printErr("[%s]", text); });

    File file;
    ASSERT_FALSE(file.open("file", OpenMode::Create));
    EXPECT_EQ(pad_file(file, 0, 40000), QRX_SUCCESS);
    EXPECT_EQ(binIO_writeAt(bytesOfText("a"), file, 1), QRX_SUCCESS);
    EXPECT_EQ(binIO_writeAt(bytesOfText("b"), file, kAtPosition), QRX_SUCCESS);
    EXPECT_EQ(binIO_writeAt(bytesOfText("c"), file, kAtEnd), QRX_SUCCESS);
    EXPECT_EQ(binIO_copyFile("copy", "file"), QRX_SUCCESS);
    const std::string whole = std::string("\0ab", 3) + std::string(39997, '\0') + 'c';
    EXPECT_EQ(readFile("copy"), whole);

    EXPECT_EQ(binIO_setFileSize(file, 2), QRX_SUCCESS);
    EXPECT_EQ(file.position(), 2U);
    std::array<u8, 2> bytes{};
    EXPECT_EQ(binIO_readAt(bytes, file, 1), QRXERR_READFAILED);
    EXPECT_EQ(output.take(), "[Read failed, errno = 0.]");

    EXPECT_EQ(binIO_copyFile("copy", "missing"), QRX_ERROR);
    fault_setHook([](StoreStep step) { return SystemError{step == StoreStep::Write ? ENOSPC : 0}; });
    EXPECT_EQ(binIO_copyFile("copy", "file"), QRXERR_WRITEFAILED);
    fault_setHook(nullptr);
    toolMsg_setErrorHook(nullptr);
    EXPECT_EQ(output.take(), "2 bytes requested, 0 bytes written.\n[Error 28 on write error.]");
    EXPECT_EQ(readFile("copy"), whole);
}

TEST(DumpStream, GivesBackWhatWasWritten) {
    const ScratchFolder folder;
    File file;
    DumpStream stream = dumpstream_create(2);
    ASSERT_FALSE(dumpstream_fopen(stream, file, "file", OpenMode::Create));
    EXPECT_EQ(dumpstream_write(stream, bytesOfText("abc")), 0U);
    EXPECT_FALSE(dumpstream_flush(stream));
    EXPECT_EQ(dumpstream_write(stream, bytesOfText("de")), 3U);
    EXPECT_FALSE(dumpstream_flush(stream));
    EXPECT_EQ(readFile("file"), "abcde");

    std::array<u8, 4> bytes{};
    dumpstream_rewind(stream);
    EXPECT_EQ(dumpstream_read(stream, bytes), 4U);
    EXPECT_EQ(dumpstream_read(stream, bytes), 1U);
    EXPECT_EQ(ByteView(bytes).chars(), "ebcd");
}

}  // namespace
}  // namespace qrx::test
