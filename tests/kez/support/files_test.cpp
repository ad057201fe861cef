/*
 * Checks the file layers from names upwards: specs, plain files with their statuses and locks,
 * block files seen through a window, record files on top of those, and text streams. Most cases
 * write a small file in a scratch folder, act on it through one layer, and compare the bytes that
 * readFile then finds on disk. Changes to a block file wait in its window until it is flushed,
 * closed or moved, so the order of calls decides what the disk holds at each check. FullDisk makes
 * writes fail for as long as it is in scope.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "full_disk.h"
#include "kez/support/record_file.h"
#include "kez/support/terminal.h"
#include "kez/support/text_stream.h"
#include "platform/standard_input.h"
#include "support/scratch.h"
#include "tools/bytes.h"

namespace qrx::kez {
namespace {

using test::readFile;
using test::writeFile;

std::string textOf(std::span<const u8> bytes) { return std::string(ByteView(bytes).chars()); }

// No two nearby offsets hold the same byte.
std::string pattern(size_t length) {
    // The bytes run from 1 to 251 and are never zero, so a zero filled in cannot pass for text. A
    // read that is off by a block shows as well, since 512 is no multiple of 251.
    std::string text;
    for (size_t at = 0; at < length; ++at) text += static_cast<char>(1 + at % 251);
    return text;
}

TEST(FileSpecs, MergeTakesEachPartFromTheFirstThatHasIt) {
    // Each row is primary, defaults, related and the result. Only the last dot of the name starts
    // the extension, so "plan.v2.dgn" with ".bak" gives "plan.v2.bak", and a dot in a directory,
    // as in "a.b/", starts none.
    const std::array<std::string_view, 4> cases[] = {
        {".mgx", "/opt/kit/kez", "", "/opt/kit/kez.mgx"},
        {"my plan.v2.dgn", ".bak", "/d.x/other.cel", "/d.x/my plan.v2.dgn"},
        {"", ".bak", "sub\\plan.v2.dgn", "sub\\plan.v2.bak"},
        {"a.b/", "kezini.kez", "", "a.b/kezini.kez"},
        {"plain", "", "", "plain"},
    };
    for (const auto& [primary, defaults, related, merged] : cases) {
        EXPECT_EQ(fs_specMerge(primary, defaults, related), merged);
    }
    EXPECT_EQ(fs_specPath(fs_specApplyDefaults({"/d/", "plan.dgn"}, "", ".ext", "r")), "/d/r.ext");
}

TEST(FileSpecs, ResolveFoldsDotsAndStopsAtTheRoot) {
    // The result takes the separator of the base, whichever the path uses. A path that starts at
    // the root ignores the base and stays as written, and steps up past the root are dropped.
    const std::array<std::string_view, 3> cases[] = {
        {R"(..\x.c)", R"(c:\a\b)", R"(c:\a\x.c)"},
        {R"(..\..\x.c)", R"(c:\a)", R"(c:\x.c)"},
        {R"(\x.c)", "/a", R"(\x.c)"},
        {R"(.\s//t\x.c)", "/a/", "/a/s/t/x.c"},
        {"../../../x", "/a", "/x"},
    };
    for (const auto& [path, base, resolved] : cases) EXPECT_EQ(fs_specResolve(path, base), resolved);
}

class Files : public testing::Test {
protected:
    // Returns the block file open, on a file "f" that is written anew with the given contents.
    // Names are relative, so they depend on the scratch folder being the current one.
    BlockFile openBlocks(const std::string& contents) {
        writeFile("f", contents);
        BlockFile block{.file = {.spec = {"", "f"}}};
        EXPECT_TRUE(fs_blockOpen(block).ok());
        return block;
    }

    test::ScratchFolder folder;
};

TEST_F(Files, NamesAreLookedUpOnDisk) {
    writeFile("dir/temp000", "");
    writeFile("dir/temp001", "");
    // The first number not taken is used. Asking creates nothing, so the same name comes again
    // below.
    EXPECT_EQ(fs_specTempName("dir")->name, "temp002");
    EXPECT_FALSE(fs_specExists({"", "dir"}));
    const test::ScopedVariable temporaries("TMPDIR", "dir");
    EXPECT_EQ(fs_specPath(*fs_specTempFileName()), "dir/temp002");
    // A value that names a directory gets the slash it lacks, so that a file name can follow it;
    // the path of a file stays as it is.
    for (const auto& [value, path] : {std::pair{"dir", "dir/"}, {"dir/", "dir/"}, {"dir/temp000", "dir/temp000"}}) {
        const test::ScopedVariable variable("KEZINI", value);
        EXPECT_EQ(fs_pathFromEnvironment("KEZINI"), path);
    }
}

TEST_F(Files, FailuresHaveTheirStatuses) {
    writeFile("dir/f", "abc");
    // In turn: a spec without a name, a name that is not there, a directory in place of a file,
    // and a path that leads through a plain file.
    const std::pair<std::string_view, CondValue> names[] = {
        {"dir/", kFs<"NONAME">}, {"none", kFs<"NOFILE">}, {"dir", kFs<"NOACCESS">}, {"dir/f/g", kFs<"NODIR">}};
    for (const auto& [path, status] : names) {
        FsFile file{.spec = fs_specSplit(path)};
        EXPECT_EQ(fs_fileOpen(file), status) << path;
        EXPECT_EQ(fs_fileSize(file).status, kFs<"NOTOPEN">);
        EXPECT_EQ(fs_fileWrite(file, bytesOfText("x")), kFs<"ERROR">);
    }

    FsFile file{.spec = fs_specSplit("dir\\f"), .readOnly = true};
    std::array<u8, 8> buffer{};
    ASSERT_TRUE(fs_fileOpen(file).ok());
    EXPECT_EQ(fs_fileWrite(file, buffer), kFs<"READONLY">);
    EXPECT_EQ(fs_fileSetEnd(file, 1), kFs<"READONLY">);
    // The file has 3 bytes, so 4 back from the end would lie before its start.
    EXPECT_EQ(fs_fileSeekFromEnd(file, -4), kFs<"POSITION">);
    EXPECT_TRUE(fs_fileSeekFromEnd(file, -2).ok());
    // A read of fewer bytes than the buffer holds is a success with a count. Only the next one,
    // which finds nothing, reports the end.
    EXPECT_EQ(fs_fileRead(file, buffer).value, 2u);
    EXPECT_EQ(fs_fileRead(file, buffer).status, kFs<"EOF">);
}

TEST_F(Files, AFileIsNamedByAnotherByATextOrByTheUser) {
    test::CapturedOutput output;
    term_init(TermRequest::Console);
    // One line for each of the two prompts to come: a name, then an empty line, which cancels.
    stream_in().divert("dir/f\n\n", StreamKind::Terminal);
    writeFile("dir/f", "");

    FsFile file;
    fs_fileCopySpec(file, {.spec = {"", "none"}, .readOnly = true});
    // An empty name leaves the one that was copied.
    fs_fileSetName(file, "");
    EXPECT_TRUE(file.readOnly);
    EXPECT_EQ(fs_fileGetName(file).value, "none");
    EXPECT_EQ(fs_fileExists(file), kFs<"NOFILE">);

    // The prompt has to take this mark back. Otherwise closing would delete a file that the user
    // named.
    file.temporary = true;
    EXPECT_TRUE(fs_filePrompt(file, "Name").ok());
    EXPECT_TRUE(fs_fileClose(file).ok());
    EXPECT_TRUE(fs_fileExists(file).ok()) << "the user's file is no temporary one";
    EXPECT_TRUE(fs_fileDelete(file).ok());
    EXPECT_EQ(fs_fileExists(file), kFs<"NOFILE">);

    EXPECT_EQ(fs_filePrompt(file, "Name"), kFs<"CANCEL">);
    // A cancelled prompt also clears the old spec, so the file has no name left to be opened by
    // mistake.
    EXPECT_EQ(fs_fileGetSpec(file).status, kFs<"NONAME">);
    EXPECT_EQ(output.take(), "Name: Name: ");

    // The next line of a script is no answer.
    stream_in().divert("dir/f\n");
    EXPECT_EQ(fs_filePrompt(file, "Name"), kFs<"CANCEL">);
    EXPECT_EQ(output.take(), "");
    stream_in().divert(std::nullopt);
}

// A lock is of the file that has the name: one taken on a file whose name was removed, or went to another file, while
// it was being opened keeps nobody away.
TEST_F(Files, ALockHoldsOnlyTheFileThatHasTheName) {
    writeFile("dir/f", "abc");
    FsFile holder{.spec = fs_specSplit("dir/f")};
    // Both are opened before the name is removed, so this one still refers to the first file later
    // on, whatever the name then leads to.
    FsFile other{.spec = fs_specSplit("dir/f")};
    ASSERT_TRUE(fs_fileOpen(holder).ok());
    ASSERT_TRUE(fs_fileOpen(other).ok());
    EXPECT_TRUE(fs_fileLock(holder).ok());
    EXPECT_EQ(fs_fileLock(other), kFs<"LOCKED">);

    // The holder removes the name and then lets go, as an editor does that is done with the file.
    ASSERT_FALSE(path_remove("dir/f"));
    ASSERT_TRUE(fs_fileClose(holder).ok());
    EXPECT_EQ(fs_fileLock(other), kFs<"NOFILE">);
    writeFile("dir/f", "new");
    // The name exists again, but it belongs to a new file while this handle is on the old one.
    // Only closing and opening again gets a lock that counts.
    EXPECT_EQ(fs_fileLock(other), kFs<"NOFILE">);
    ASSERT_TRUE(fs_fileClose(other).ok());
    ASSERT_TRUE(fs_fileOpen(other).ok());
    EXPECT_TRUE(fs_fileLock(other).ok());
    EXPECT_TRUE(fs_fileClose(other).ok());
}

TEST_F(Files, ACopyGoesOnFromThePositionAndATemporaryFileGoesWhenClosed) {
    // Temporary files go to the folder whose files are listed at the end, so one left behind would
    // show there.
    const test::ScopedVariable temporaries("TMPDIR", folder.path());
    BlockFile source = openBlocks("0123456789");
    FsFile copy;
    // Smaller than the 9 bytes to copy, so that the copy needs several rounds: 4, 4 and 1.
    std::array<u8, 4> buffer{};
    ASSERT_TRUE(fs_fileMakeTemporary(copy).ok());
    ASSERT_TRUE(fs_fileSeekRelative(source.file, 1).ok());
    EXPECT_TRUE(fs_fileCopy(copy, source.file, buffer).ok());
    EXPECT_EQ(readFile(fs_fileGetPath(copy)), "123456789");
    EXPECT_TRUE(fs_fileClose(copy).ok());
    EXPECT_EQ(folder.files(), std::vector<std::string>{"f"});
}

TEST_F(Files, ARangeIsMappedWholeOrNotAtAll) {
    const std::string contents = pattern(3000);
    BlockFile block = openBlocks(contents);
    ASSERT_TRUE(fs_blockSetWindow(block, 1).ok());
    // The window starts at the block boundary 1024 and spans 2048 bytes, up to 3072. From 1030
    // that leaves 2042 bytes, the last 72 of them zeros past the end of the file at 3000; one byte
    // more does not fit and nothing is mapped.
    EXPECT_EQ(textOf(fs_blockMap(block, 1030, 2042)), contents.substr(1030) + std::string(72, '\0'));
    EXPECT_TRUE(fs_blockMap(block, 1030, 2043).empty());
    EXPECT_FALSE(block.file.lastStatus.ok());
    EXPECT_EQ(textOf(fs_blockMap(block, 1023, 2)), contents.substr(1023, 2));
    EXPECT_EQ(textOf(fs_blockMap(block, 90000, 2)), std::string(2, '\0'));
    EXPECT_TRUE(fs_blockClose(block).ok());
    // Mapping past the end has not made the file longer, as no block was marked.
    EXPECT_EQ(readFile("f"), contents);
}

TEST_F(Files, OnlyTheMarkedBlocksAreWrittenBack) {
    BlockFile block = openBlocks(std::string(1100, 'a'));
    const std::span<u8> window = fs_blockMap(block, 0, 2048);
    std::ranges::fill(window, 'b');
    // One marked byte stands for its whole block of 512: byte 600 has bytes 512 to 1023 written,
    // and the other changes stay in the window.
    fs_blockMarkDirty(block, window.subspan(600, 1));
    EXPECT_TRUE(fs_blockFlush(block).ok());
    EXPECT_EQ(readFile("f"), std::string(512, 'a') + std::string(512, 'b') + std::string(76, 'a'));
    // Byte 1030 marks the block from 1024, but only the 76 bytes up to the old end at 1100 are
    // written, so the file does not grow to a full block.
    fs_blockMarkDirty(block, window.subspan(1030, 1));
    EXPECT_TRUE(fs_blockClose(block).ok());
    EXPECT_EQ(readFile("f"), std::string(512, 'a') + std::string(588, 'b'));
}

TEST_F(Files, LongRangesCrossWindowsAndAGapReadsAsZeros) {
    const std::string contents = pattern(10000);
    BlockFile block = openBlocks("head");
    std::vector<u8> back(contents.size());
    // The file ends at 4 and the write starts at 5000, so 4996 bytes between them have to read as
    // zeros.
    EXPECT_TRUE(fs_blockPut(block, 5000, bytesOfText(contents)).ok());
    EXPECT_TRUE(fs_blockGet(block, 5000, back).ok());
    EXPECT_EQ(textOf(back), contents);
    EXPECT_TRUE(fs_blockClose(block).ok());
    EXPECT_EQ(readFile("f"), "head" + std::string(4996, '\0') + contents);
}

// A read past the window sees what the window changed, and the window then sees what a write past it changed.
TEST_F(Files, ReadsAndWritesPastTheWindowAgreeWithIt) {
    BlockFile block = openBlocks("0123456789");
    EXPECT_TRUE(fs_blockPut(block, 2, bytesOfText("ab")).ok());
    std::vector<u8> back(12);
    // "ab" is still only in the window, so the read has to take it from there. The last two bytes
    // lie past the end and come as zeros.
    EXPECT_TRUE(fs_blockReadPast(block, 0, back).ok());
    EXPECT_EQ(textOf(back), std::string("01ab456789") + std::string(2, '\0'));
    EXPECT_EQ(textOf(fs_blockMap(block, 0, 4)), "01ab");
    // This overlaps the unsaved "b" at 3. Had the window kept it, closing would write it back over
    // the "X".
    EXPECT_TRUE(fs_blockWritePast(block, 3, bytesOfText("XYZ")).ok());
    EXPECT_EQ(textOf(fs_blockMap(block, 0, 10)), "01aXYZ6789");
    EXPECT_TRUE(fs_blockClose(block).ok());
    EXPECT_EQ(readFile("f"), "01aXYZ6789");
}

TEST_F(Files, ACutTailDoesNotComeBackFromTheWindow) {
    BlockFile block = openBlocks("0123456789");
    EXPECT_TRUE(fs_blockPut(block, 7, bytesOfText("x")).ok());
    EXPECT_TRUE(fs_blockSetEnd(block, 4).ok());
    // The block is marked again after the cut. Its write must stop at the new end, 4, or the old
    // tail with the "x" would return.
    EXPECT_TRUE(fs_blockPut(block, 0, bytesOfText("y")).ok());
    EXPECT_TRUE(fs_blockFlush(block).ok());
    EXPECT_EQ(readFile("f"), "y123");
    EXPECT_TRUE(fs_blockSetEnd(block, 6).ok());
    // After growing again, the window must show what the file holds at 4 and 5, not the bytes cut
    // off earlier.
    EXPECT_EQ(textOf(fs_blockMap(block, 0, 6)), readFile("f"));
}

TEST_F(Files, AFailedWriteBackIsReportedAndKeepsItsBytes) {
    BlockFile block = openBlocks("abc");
    EXPECT_TRUE(fs_blockPut(block, 1, bytesOfText("X")).ok());
    {
        const test::FullDisk full;
        // Mapping a far range moves the window, which first has to write back the "X". As that
        // fails, the map fails too, and the window keeps its bytes for another try.
        EXPECT_TRUE(fs_blockMap(block, 8000, 1).empty());
        EXPECT_EQ(block.file.lastStatus, kFs<"DISKFULL">);
    }
    // The same call now succeeds, and the "X" kept from the failed try reaches the file.
    EXPECT_FALSE(fs_blockMap(block, 8000, 1).empty());
    EXPECT_EQ(readFile("f"), "aXc");

    const test::FullDisk full;
    EXPECT_EQ(fs_blockSetEnd(block, 100), kFs<"DISKFULL">);
    // The put succeeds on the full disk because it only changes the window; the failure comes out
    // when closing writes it back. A caller who ignores the status of the close would not learn of
    // the loss.
    EXPECT_TRUE(fs_blockPut(block, 0, bytesOfText("Y")).ok());
    EXPECT_EQ(fs_blockClose(block), kFs<"DISKFULL">);
    EXPECT_EQ(readFile("f"), "aXc");
}

TEST_F(Files, RecordsAreFoundByNumber) {
    writeFile("f", "onetwo");
    RecordFile<> records;
    records.data.file.spec.name = "f";
    ASSERT_TRUE(fs_recordOpen(records).ok());
    EXPECT_EQ(textOf(fs_recordPut(records, 1, {0, 3})), "one");
    EXPECT_EQ(textOf(fs_recordPut(records, 2, {3, 3})), "two");
    // A record larger than the window cannot be mapped. Its number is then not entered, and the
    // current record stays 2.
    EXPECT_TRUE(fs_recordPut(records, 3, {0, 9000}).empty());
    EXPECT_TRUE(fs_recordGet(records, 3).empty());
    EXPECT_TRUE(fs_recordGet(records, 0).empty());
    EXPECT_EQ(records.current, 2u);

    fs_recordMarkDeleted(records, 1);
    EXPECT_TRUE(fs_recordGet(records, 1).empty());
    // A deleted record gives no bytes but does become the current one, unlike number 3, which was
    // never entered, and 0, which is no record number.
    EXPECT_EQ(records.current, 1u);
    EXPECT_EQ(textOf(fs_recordGet(records, 2)), "two");
}

TEST_F(Files, ARecordFileIsCreatedAndDeletedWithItsPendingChanges) {
    RecordFile<> records;
    fs_fileSetName(records.data.file, "f");
    ASSERT_TRUE(fs_recordSetWindow(records, 5000).ok());
    ASSERT_TRUE(fs_recordCreate(records).ok());
    // The span that fs_recordPut returns lies in the window, so marking it leaves a change that is
    // not yet on disk.
    fs_blockMarkDirty(records.data, fs_recordPut(records, 1, {1030, 10}));
    EXPECT_EQ(fs_blockLastOffset(records.data), 1030u);

    BlockFile twin = fs_blockNewLike(records.data);
    // The size asked for, 5000, was rounded up to 5120, and the new block file takes over the
    // rounded size.
    EXPECT_EQ(twin.window.size(), 5u * 1024);
    EXPECT_TRUE(fs_blockOpen(twin).ok());

    // On a full disk the delete can only succeed if it drops the pending change instead of writing
    // it first.
    const test::FullDisk full;
    EXPECT_TRUE(fs_recordDelete(records).ok());
    EXPECT_TRUE(folder.files().empty());
}

TEST_F(Files, LinesEndInAnyWayAndLongOnesComeInPieces) {
    using Lines = std::vector<std::string>;
    const std::string x(255, 'x');
    const std::string kilo(1023, 'k');
    const struct {
        std::string contents;
        size_t limit;
        Lines lines;
    } cases[] = {
        {"a\r\nb\rc\n\n\rd", 255, {"a", "b", "c", "", "", "d"}},
        {x + "tail\n" + x + "\r\nz\n", 255, {x, "tail", x, "z"}},
        {kilo + "\r\n" + std::string(9000, 'w'), std::string::npos, {kilo, std::string(9000, 'w')}},
        {"", 255, {}},
    };
    for (const auto& c : cases) {
        writeFile("f", c.contents);
        TextStream stream;
        ASSERT_TRUE(fs_streamOpen(stream, {"", "f"}).ok());
        for (const std::string& line : c.lines) EXPECT_EQ(fs_streamGetLine(stream, c.limit).value, line);
        EXPECT_EQ(fs_streamGetLine(stream, c.limit).status, kFs<"EOF">);
    }
}

TEST_F(Files, AFailedReadIsNoEmptyLine) {
    writeFile("f", "a\n");
    TextStream stream;
    ASSERT_TRUE(fs_streamOpen(stream, {"", "f"}).ok());
    EXPECT_TRUE(fs_streamClose(stream).ok());
    // The value alone would look like an empty line, so callers have to go by the status.
    EXPECT_EQ(fs_streamGetLine(stream).status, kFs<"NOTOPEN">);
}

TEST_F(Files, APipeDoesNotPassForAnEmptyText) {
    ASSERT_EQ(::mkfifo("pipe", S_IRUSR | S_IWUSR), 0);
    FsFile writer{.spec = {"", "pipe"}};  // without one, opening would wait
    ASSERT_TRUE(fs_fileOpen(writer).ok());
    TextStream stream;
    // A pipe has no position to ask for, so opening reports that instead of a text of no length.
    EXPECT_EQ(fs_streamOpen(stream, writer.spec), kFs<"GETPOS">);
}

TEST_F(Files, AStreamIsWrittenAndWalked) {
    TextStream stream;
    ASSERT_TRUE(fs_streamCreate(stream, {"", "f"}).ok());
    EXPECT_TRUE(fs_streamPutLine(stream, "").ok());
    // In text form '\n' becomes "\r\n", so with the empty line before it the file holds 6 bytes:
    // "\r\na\r\n" and 0xFF.
    for (const char c : std::string_view("a\n\xFF")) EXPECT_TRUE(fs_streamPutcText(stream, c).ok());

    EXPECT_TRUE(fs_streamSeek(stream, -1).ok());
    // Offset 7 is past the end at 6. The failed seek leaves the position at 5, where -1 put it,
    // and the next read gets the 0xFF.
    EXPECT_EQ(fs_streamSeek(stream, 7), kFs<"EOF">);
    EXPECT_EQ(fs_streamGetc(stream).value, '\xFF');
    EXPECT_EQ(fs_streamGetc(stream).status, kFs<"EOF">);
    // Going back 7 from 6 fails, yet it leaves the position at the start: the next read takes the
    // first "\r\n" as one '\n' and ends at 2.
    EXPECT_EQ(fs_streamSeekRelative(stream, -7), kFs<"POSITION">);
    EXPECT_EQ(fs_streamGetcText(stream).value, '\n');
    EXPECT_EQ(fs_streamTell(stream), 2u);
    // Goes back one byte, not one text character, and so lands between the '\r' and the '\n'.
    fs_streamUngetc(stream);
    EXPECT_EQ(fs_streamTell(stream), 1u);

    EXPECT_TRUE(fs_streamSetEnd(stream, 5).ok());
    EXPECT_TRUE(fs_streamClose(stream).ok());
    EXPECT_EQ(readFile("f"), "\r\na\r\n");
}

}  // namespace
}  // namespace qrx::kez
