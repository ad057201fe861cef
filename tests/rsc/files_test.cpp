// The bytes of a file, its handles and owners, and what loading shares.
#include "rsc/files.h"

#include "rsc/cache.h"
#include "rsc/compress.h"
#include "rsc/flush.h"
#include "rsc/index.h"
#include "rsc/library_fixture.h"
#include "rsc/query.h"
#include "rsc/trace.h"

namespace qrx::test {
namespace {

using namespace std::string_literals;
using Files = RscTest;

TEST_F(Files, Version5Layout) {
    ASSERT_EQ(rsc_createFile("a.rsc", "id", 7), QRX_SUCCESS);
    const RscFileHandle file = open("a.rsc", kRscWrite);
    // Added before id -1, so its data comes first, at 340, while the records below are sorted by
    // signed id.
    put(file, 2, "two", "abc");
    put(file, -1, "minus");
    close(file);

    // The ident with its end mark and padding fills 64 bytes; the words and zeros after it bring
    // the header to 340, where data begins.
    const std::string header = "id\x1A"s + std::string(61, '\0') + words({0x500, 7}) + "5lFr" + words({660, 3, 10, 1}) +
                               words({1, 2, 4, 4, 4, 8, 0, 0, 0}) + std::string(212, '\0');
    const std::string aliasList = words({4, 1, 4, 0x600002AB, 1, 2, 0, 4}) + "abc\0"s;
    const std::string aliasDefinition = words({9, 3, 4, 0, 14, 3, 4, 0, 0, 5, 0, 0, 4, 3, 4, 0, 15, 5, 0, 0, 1}) +
                                        words({3, 4, 0, 15, 3, 4, 0, 1, 5, 0, 0, 1, 1, 1, 0, 1});
    // Each record takes 32 bytes. The data offsets follow from the sizes: 340 + 3 = 343, 343 + 5 =
    // 348, 348 + 36 = 384, and 384 + 148 = 532, where these records start.
    const std::string indexes = words({0, -1, 343, 5, 0, 0, 0, 0}) + words({0, 2, 340, 3, 0x600002AB, 1, 3, 0}) +
                                words({0, kText, 348, 36, 0, 0, 0, 0}) +
                                words({0, kAliasListType, 384, 148, 0, 0, 0, 0});
    const std::string table = words({0, kText, 2, 532, 0, 0}) + words({0, kAliasListType, 1, 596, 0, 0}) +
                              words({0, kDataDefType, 1, 628, 0, 0});
    EXPECT_EQ(readFile("a.rsc").substr(340), "twominus" + aliasList + aliasDefinition + indexes + table);
    EXPECT_EQ(readFile("a.rsc").substr(0, 340), header);
}

TEST_F(Files, Version4LayoutAfterCompression) {
    // An ident of 70 characters is cut to 63, which leaves room for the end mark within its 64
    // bytes.
    ASSERT_EQ(rsc_createFileForPlatform("a.rsc", std::string(70, 'x'), 0, DataFormatId::Version4), QRX_SUCCESS);
    const RscFileHandle file = open("a.rsc", kRscWrite);
    put(file, 1, "gone");
    put(file, 2, "kept", "an alias of twenty c");
    // Flushing first puts "gone" into the file, so the delete leaves a real hole at 340 that the
    // close has to shut by moving "kept" down from 344.
    ASSERT_EQ(rsc_flushFile(file), QRX_SUCCESS);
    ASSERT_EQ(rsc_delete(file, kText, 1), QRX_SUCCESS);
    close(file);

    // In this version the alias sits in the record itself, cut to 16 bytes, so there is no alias
    // list. The table lies at 340 + 4 + 32 = 376.
    EXPECT_EQ(readFile("a.rsc"), std::string(63, 'x') + "\x1A" + words({0x400, 0}) + "liFr" + words({376, 1}) +
                                     std::string(256, '\0') + "kept" + words({0, 2, 340, 4}) + "an alias of twen" +
                                     words({0, kText, 1, 344, 0, 0}));
}

TEST_F(Files, CreateRefusesOpenFilesAndUnknownPlatforms) {
    put(create("a.rsc"), 1, "one");
    // The file is still open, and another spelling of its path does not hide that.
    EXPECT_EQ(rsc_createFile("./a.rsc"), QRXERR_DUPLICATE);
    EXPECT_EQ(rsc_createFileForPlatform("b.rsc", "", 0, DataFormatId{8}), QRXERR_UNKNOWNPLATFORM);
    EXPECT_EQ(rsc_createFile("no/b.rsc"), QRXERR_NOTRSCFILE);
    // Needs a file system that tells case apart. The listing below also shows that the two refused
    // creations left no file behind.
    EXPECT_EQ(rsc_createFile("A.RSC"), QRX_SUCCESS);
    EXPECT_EQ(folder_.files(), (std::vector{"A.RSC"s, "a.rsc"s}));
    EXPECT_TRUE(rsc_isResourceFile("A.RSC"));
    EXPECT_EQ(get(open("A.RSC"), 1), "-908");
}

TEST_F(Files, OwnersShareFilesButNotHandles) {
    const RscFileHandle mine = create("a.rsc", DataFormatId::Native, kRscDenyWrite | kRscStub);
    EXPECT_EQ(open("a.rsc"), mine);

    // An owner carries a file name of its own, which an empty name in the open stands for. The
    // default owner has none, so its empty name finds nothing.
    RscOwner other{"a.rsc"};
    EXPECT_EQ(rsc_openFileEx("", kRscWrite, other, std::nullopt).status(), QRXERR_FILEREADONLY);
    const RscFileHandle theirs = *rsc_openFileEx("", kRscSearchFirst, other, std::nullopt);
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(rsc_openFileEx("", kRscSearchFirst, other, std::nullopt).status(), QRXERR_DUPLICATE);
    // Write access belongs to the handle: the file is open for writing through the first handle,
    // yet this one may not add.
    EXPECT_EQ(rsc_add(theirs, kText, 1, bytesOfText("x")), QRXERR_NOTWRITABLE);
    EXPECT_EQ(rsc_openFile("", kRscRead).status(), QRXERR_RSCFILENOTFOUND);

    // One owner's close leaves the other's use of a resource alone.
    put(mine, 1, "one");
    const RscData shared = *rsc_loadEx(kAnyRscFile, kText, 1, {}, other);
    EXPECT_EQ(rsc_load(mine, kText, 1)->data(), shared.data());
    // Closes the handle that was opened with kRscSearchFirst. The loaded data stays valid and is
    // now reported under the remaining handle.
    EXPECT_EQ(rsc_closeOwnerFiles(RscCloseScope::FirstSearched, other), QRX_SUCCESS);
    EXPECT_EQ(rsc_query(shared, RscQueryItem::Handle)->handle(), mine);

    // A file opened as a stub outlives even a close of all its owner's files; it takes a close by
    // handle. That close also drops what was still loaded, so the later free finds nothing.
    EXPECT_EQ(rsc_closeOwnerFiles(RscCloseScope::All, rsc_getDefaultOwner()), QRX_SUCCESS);
    EXPECT_EQ(rsc_getDefaultOwner().handles, std::vector{mine});
    close(mine);
    EXPECT_EQ(rsc_free(shared), QRXERR_NOTLOADED);
    EXPECT_EQ(get(mine, 1), "-919");
}

TEST_F(Files, SearchOrder) {
    const ScopedVariable path("QV_RSRCPATH", "nowhere;lib");
    // Brings the folder lib into being, so that the create below can succeed in it.
    writeFile("lib/keep", "");
    const RscFileHandle first = create("lib/first.rsc", DataFormatId::Native, kRscSearchFirst);
    const RscFileHandle older = create("older.rsc");
    const RscFileHandle newer = create("newer.rsc");
    EXPECT_EQ(rsc_queryFileByName("first.rsc", RscQueryItem::Handle)->handle(), first);

    EXPECT_EQ(get(kAnyRscFile, 1), "-903");
    // Fills the files from the last searched to the first, so each new text hides the one before.
    // The file opened with kRscSearchFirst wins although it was opened earliest; among the others
    // the newest wins.
    for (const auto& [file, text] : {std::pair{older, "older"}, {newer, "newer"}, {first, "first"}}) {
        put(file, 1, text);
        EXPECT_EQ(get(kAnyRscFile, 1), text);
    }
    EXPECT_EQ(rsc_setFileEnabled(first, false), QRX_SUCCESS);
    EXPECT_EQ(get(kAnyRscFile, 1), "newer");
    // A search in one given file does not go on to the others, and the failure is also left in
    // qrxErrno.
    EXPECT_EQ(get(newer, 2), "-912");
    EXPECT_EQ(qrxErrno, QRXERR_RSCNOTFOUND);
}

TEST_F(Files, LoadedResourcesAreSharedAndGuarded) {
    const RscFileHandle file = create("a.rsc");
    put(file, 1, "named", "name");
    const RscData named = *rsc_loadByAlias(file, kText, 1, "name");
    // A second load returns the same bytes and adds a use. With two uses a resize is refused,
    // since it could move the bytes under the other user; the one free below leaves one use.
    EXPECT_EQ(rsc_load(file, kText, 1)->data(), named.data());
    EXPECT_EQ(rsc_resize(named, 9).status(), QRXERR_RSCINUSE);
    EXPECT_EQ(rsc_free(named), QRX_SUCCESS);

    // The same id may exist with and without an alias, and a load without one prefers the plain
    // resource. The use still held on the aliased one is enough to have the delete of this id
    // refused.
    put(file, 1, "plain");
    EXPECT_EQ(get(file, 1), "plain");
    EXPECT_EQ(rsc_delete(file, kText, 1), QRXERR_RSCINUSE);

    // A loaded resource follows its change of alias.
    put(file, 2, "two");
    const RscData two = *rsc_load(file, kText, 2);
    EXPECT_EQ(rsc_changeAlias(file, kText, 2, "second"), QRX_SUCCESS);
    EXPECT_EQ(rsc_loadByAlias(file, kText, 2, "second")->data(), two.data());
    // Writing back a loaded resource of unchanged size reuses its place, so the file does not
    // grow.
    const u32 length = rsc_getFileSize(file);
    *two.data() = 'T';
    EXPECT_EQ(rsc_write(two), QRX_SUCCESS);
    EXPECT_EQ(rsc_getFileSize(file), length);

    // Empty data and an empty alias are errors of their own, which is why the fixture's put calls
    // rsc_add when it has no alias.
    EXPECT_EQ(rsc_add(file, kText, 3, {}), QRXERR_ZEROSIZE);
    EXPECT_EQ(rsc_addByAlias(file, kText, 3, two, ""), QRXERR_EMPTYALIAS);
    close(file);
    EXPECT_EQ(get(open("a.rsc"), 2, "second"), "Two");
}

TEST_F(Files, ALoadedAliasListDoesNotKeepTheCloseFromFlushing) {
    const RscFileHandle file = create("a.rsc");
    put(file, 1, "one", "first");
    ASSERT_EQ(rsc_flushFile(file), QRX_SUCCESS);
    // The alias list is itself a resource, whose id is the type that it serves. It stays loaded
    // here, and the close must still replace it with one that also holds "second".
    ASSERT_TRUE(rsc_load(file, kAliasListType, static_cast<i32>(kText)));
    put(file, 2, "two", "second");
    close(file);
    EXPECT_EQ(get(open("a.rsc"), 2, "second"), "two");
}

TEST_F(Files, ACallerMayWorkOnIndexHolesAndTypeTable) {
    RscFileHandle file = create("a.rsc", DataFormatId::Version4);
    put(file, 1, "one.");
    close(file);
    const size_t tight = readFile("a.rsc").size();

    // The 340 bytes of the header plus the 4 of "one.", so the single record begins here.
    constexpr u32 kIndexArray = 344;
    file = open("a.rsc", kRscWrite);
    EXPECT_EQ(rsc_readIndexRecords(file, kIndexArray, 0).status(), QRXERR_BADARG);
    std::vector<RscIndexRecord> records = *rsc_readIndexRecords(file, kIndexArray, 1);
    records.front().id = 7;
    // Changes the id from 1 to 7 directly in the file; the resource must then be found under 7.
    EXPECT_EQ(rsc_writeIndexRecords(file, kIndexArray, records), QRX_SUCCESS);

    // Only the first of these holes is one, and the table is written too early.
    EXPECT_EQ(rsc_writeAt(bytesOfText("junk"), file, kRscAppend), QRX_SUCCESS);
    // The first offset is that of the junk just appended; 200 lies in the header and 340 in the
    // data of "one.". All three calls report success, but honouring the last two would let later
    // data overwrite bytes in use.
    for (const u32 offset : {static_cast<u32>(tight), 200u, 340u}) {
        EXPECT_EQ(rsc_addFreeSpace(file, offset, 4), QRX_SUCCESS);
    }
    put(file, 8, "two.");
    EXPECT_EQ(rsc_writeTypeTable(file, kRscAppend), QRX_SUCCESS);
    close(file);

    file = open("a.rsc");
    EXPECT_EQ(get(file, 7) + get(file, 8), "one.two.");
    // Growth is just the new data and its record: the junk and the early type table have been
    // reclaimed.
    EXPECT_EQ(rsc_getFileSize(file), tight + 4 + sizeof(RscIndexRecord));
}

TEST_F(Files, PlainBlocksAreNotCounted) {
    RscBlock counted = *rsc_memCalloc(4, 3);
    RscBlock plain = *dataDef_alloc(1);
    *plain.data() = 'a';
    // Growing a plain block fills the new bytes with zeros. Only the other block counts, with its
    // new size of 20 in place of 4 * 3 = 12.
    ASSERT_TRUE(dataDef_realloc(plain, 3) && rsc_memRealloc(counted, 20));
    EXPECT_EQ(plain.view().chars(), "a\0\0"s);
    EXPECT_EQ(rsc_getStatistics().countedBytes, 20u);
    // The product is 2 to the 64th, which wraps to 0 in a 64-bit size; it must fail rather than
    // yield an empty block.
    EXPECT_FALSE(rsc_memCalloc(size_t{1} << 63, 2));
}

TEST_F(Files, RawAdd) {
    const RscFileHandle file = create("a.rsc", DataFormatId::Sparc);
    // Ending an add that was never begun gives this error code.
    EXPECT_EQ(rsc_endRawAdd(), QRXERR_BADCACHESIZE);
    // While one raw add is pending, further adds are turned away, raw or not, since its bytes go
    // straight to the end of the file.
    const RscRawAdd add = *rsc_beginRawAdd(file, kApplicationType, 1, "TASK");
    EXPECT_EQ(rsc_beginRawAdd(file, kApplicationType, 2).status(), QRXERR_DIRECTADDPENDING);
    EXPECT_EQ(rsc_add(file, kText, 1, bytesOfText("between")), QRXERR_DIRECTADDPENDING);
    // The first four bytes hold a place: a caller can append a body first and fill in its head
    // once that is known.
    EXPECT_EQ(add.stream->append(bytesOfText("....body")), QRX_SUCCESS);
    EXPECT_EQ(add.stream->writeAt(add.dataOffset, bytesOfText("head")), QRX_SUCCESS);
    EXPECT_EQ(rsc_endRawAdd(), QRX_SUCCESS);
    // The alias already belongs to id 1 of this type. The refused call leaves nothing pending, or
    // the next begin would fail.
    EXPECT_EQ(rsc_beginRawAdd(file, kApplicationType, 2, "TASK").status(), QRXERR_DUPLICATE);

    // One that is never ended leaves nothing behind.
    EXPECT_EQ(rsc_beginRawAdd(file, kApplicationType, 2)->stream->append(bytesOfText("junk")), QRX_SUCCESS);
    close(file);
    // Gives the place of the data in the file instead of loading it, so the bytes can be checked
    // as they were written.
    const RscLocation place = *rsc_directLoad(open("a.rsc"), kApplicationType, 1);
    EXPECT_EQ(readFile("a.rsc").substr(place.dataOffset, place.dataSize), "headbody");
    EXPECT_EQ(readFile("a.rsc").find("junk"), std::string::npos);
}

TEST_F(Files, ChangesThatAreNotFlushedShowOnlyInTheClassMap) {
    RscFileHandle file = create("a.rsc");
    put(file, 1, "one", "a");
    put(file, 1, "uno", "b");
    close(file);

    file = open("a.rsc", kRscWrite | kRscNoFlush);
    EXPECT_EQ(rsc_deleteByAlias(file, kText, 1, "b"), QRX_SUCCESS);
    // Both resources have id 1, so only the alias tells which entry should carry the deleted mark.
    // The close then discards the mark and "uno" is still there.
    const std::vector<RscIndexEntry> entries = rsc_getClassMap(file)->classes.front().entries;
    ASSERT_EQ(entries.size(), 2u);
    for (const RscIndexEntry& entry : entries) EXPECT_EQ(entry.deleted, rsc_aliasOfEntry(entry) == "b");
    close(file);
    EXPECT_EQ(get(open("a.rsc"), 1, "b"), "uno");
}

TEST_F(Files, RestrictedOpenIsWidenedByTheNext) {
    constexpr u32 kOther = fourCC("Othr");
    const RscFileHandle writer = create("a.rsc");
    put(writer, 1, "text", "name");
    put(writer, 1, "other", {}, kOther);
    close(writer);

    const RscFileHandle file = *rsc_openFileRestricted("a.rsc", std::array{kOther});
    EXPECT_EQ(get(file, 1, {}, kOther), "other");
    // A type left out of the restricted open looks as if it had no such resource.
    EXPECT_EQ(get(file, 1), "-912");
    // The second open reads in the types that were skipped. Without that, the flush could write a
    // file that has lost them.
    put(open("a.rsc", kRscWrite), 2, "more");
    EXPECT_EQ(rsc_closeAll(), QRX_SUCCESS);
    EXPECT_EQ(get(open("a.rsc"), 1, "name"), "text");
}

TEST_F(Files, OnlyAWriterLocksOthersOut) {
    close(create("a.rsc"));
    File otherProcess;
    ASSERT_FALSE(otherProcess.open("a.rsc", OpenMode::Update));
    const RscFileHandle reader = open("a.rsc");
    // These calls return an error, so false means success: a reader of ours does not stop another
    // process from taking the lock.
    ASSERT_FALSE(otherProcess.lockForWriting());
    // The open reports a general status; qrxErrno keeps the closer reason.
    EXPECT_EQ(rsc_openFile("a.rsc", kRscWrite).status(), QRXERR_NOTRSCFILE);
    EXPECT_EQ(qrxErrno, QRXERR_OPENFAILED);

    close(reader);
    EXPECT_EQ(rsc_createFile("a.rsc"), QRXERR_FILEREADONLY);

    // Opening afresh lets go of the lock, so the library can now turn its reader into a writer
    // under the same handle and shut the other out.
    ASSERT_FALSE(otherProcess.open("a.rsc", OpenMode::Update));
    const RscFileHandle upgraded = open("a.rsc");
    EXPECT_EQ(open("a.rsc", kRscWrite), upgraded);
    EXPECT_TRUE(otherProcess.lockForWriting());
}

TEST_F(Files, DormantFiles) {
    std::vector<RscFileHandle> files;
    // Takes every stream there is. The loop below locks all files but files[1], so that one alone
    // can be made dormant when another file needs a stream.
    for (size_t index = 0; index < kMaxOpenStreams; ++index) files.push_back(create(std::to_string(index)));
    put(files[1], 1, "one");
    const RscStream* second = *rsc_getStream(files[1]);
    for (const RscFileHandle file : files) {
        if (file == files[1]) continue;
        EXPECT_EQ(rsc_lockFileHandle(file), QRX_SUCCESS);
    }

    const RscFileHandle extra = create("extra");
    EXPECT_EQ(second->state(), FH_DORMANT);
    EXPECT_EQ(rsc_lockFileHandle(extra), QRX_SUCCESS);
    // With the extra file locked as well, no stream can be given up, so the dormant file cannot
    // wake until that file is closed.
    EXPECT_EQ(rsc_getStream(files[1]).status(), QRXERR_OPENFAILED);
    close(extra);
    EXPECT_EQ(get(files[1], 1), "one");

    // Another file that has taken a dormant one's name is not mistaken for it.
    open("extra");
    ASSERT_FALSE(path_rename("extra", "1"));
    EXPECT_EQ(rsc_getStream(files[1]).status(), QRXERR_OPENFAILED);
}

TEST_F(Files, CacheServesNeighboursAndSeesWrites) {
    const RscFileHandle file = create("a.rsc");
    put(file, 1, std::string(5000, 'a'));
    EXPECT_EQ(rsc_initCache(1999), QRXERR_BADCACHESIZE);
    ASSERT_EQ(rsc_initCache(4000), QRX_SUCCESS);

    std::array<u8, 10> bytes{};
    // Each number is the count of blocks in use after that read, so the pairs depend on their
    // order.
    for (const auto& [offset, blocks] : {std::pair{400u, 1u}, {2330, 1}, {5300, 1}, {2331, 2}, {4000, 2}}) {
        EXPECT_EQ(rsc_readCached(bytes, file, offset), QRX_SUCCESS);
        EXPECT_EQ(rsc_getStatistics().cacheBlocksInUse, blocks) << offset;
    }
    // Changes the last of the ten bytes that were just read through the cache; a stale block would
    // still give an a there.
    EXPECT_EQ(rsc_writeAt(bytesOfText("b"), file, 4009), QRX_SUCCESS);
    EXPECT_EQ(rsc_readCached(bytes, file, 4000), QRX_SUCCESS);
    EXPECT_EQ(ByteView(bytes).chars(), "aaaaaaaaab");
    // The file holds 340 + 5000 = 5340 bytes, and this read would end at 5341.
    EXPECT_EQ(rsc_readCached(bytes, file, 5331), QRX_FAILED);
}

TEST_F(Files, AliasListsAndHolesAreTracedInTheirOrder) {
    RscFileHandle file = create("a.rsc");
    put(file, 1, "one.");
    put(file, 2, "two.", "abc");
    close(file);

    // Setting a flag a second time clears it, so the same call starts and stops the trace, here
    // before the close can add lines.
    const auto toggle = [] {
        for (const char* flag : {"7", "10"}) rsc_setDebugFlag(flag);
    };
    CapturedOutput output;
    toggle();
    file = open("a.rsc", kRscWrite);
    EXPECT_EQ(rsc_delete(file, kText, 1), QRX_SUCCESS);
    toggle();
    // The holes come in the order in which the delete frees them: the type's two records at 532 (2
    // * 32 = 64), the data at 340, then the type table at 660 (3 * 24 = 72).
    EXPECT_EQ(output.take(), "Processing aliases for typeid 0x54657874...\n"
                             "RSCID = 0x00000002, alias = (abc)\n"
                             "Processing aliases for typeid 0x416C6961...\n"
                             "Processing aliases for typeid 0x64446566...\n"
                             "DBG10- compress (add rec) - fileOffset=  532, size=64\n"
                             "DBG10- compress (add rec) - fileOffset=  340, size=4\n"
                             "DBG10- compress (add rec) - fileOffset=  660, size=72\n");
}

TEST_F(Files, Traces) {
    const auto toggleAll = [] {
        // The last three are no valid flags and must change nothing. Flag 7 prints nothing here,
        // as a version 4 file has no alias lists.
        for (const char* flag : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "320", "-1", "x"})
            rsc_setDebugFlag(flag);
    };
    CapturedOutput output;
    toggleAll();
    const RscFileHandle file = create("a.rsc", DataFormatId::Version4);
    put(file, 1, "one");
    // The percent sign must come out in the trace as it is, and not be taken for a format.
    put(file, 2, "two", "100%d");
    get(file, 2);
    EXPECT_EQ(rsc_delete(file, kText, 1), QRX_SUCCESS);
    close(file);
    toggleAll();

    const std::string path = folder_.path() + "/a.rsc";
    // The delete's own line follows the hole that it makes. At the close, "two" moves from 343
    // down to 340 over that hole of 3 bytes.
    EXPECT_EQ(output.take(), "DBG3 - fopen              - filename = " + path + "\n" +
                                 "DBG1 - openFile           - rfHandle =   1, mode = 0x00000001\n"
                                 "DBG8 - add                - fH =   1, t = 0x54657874, id = 1, alias = NULL\n"
                                 "DBG8 - add                - fH =   1, t = 0x54657874, id = 2, alias = 100%d\n"
                                 "DBG5 - load               - fH =   1, t = 0x54657874, id = 2, alias = (NULL)\n"
                                 "DBG6 - free               - fH =   1, t = 0x54657874, id = 2, remaining = 0\n"
                                 "DBG10- compress (add rec) - fileOffset=  340, size=3\n"
                                 "DBG9 - delete             - fH =   1, t = 0x54657874, id = 1, alias = NULL\n"
                                 "DBG10- compress           - rfHandle =  1, typeId = 0x54657874\n"
                                 "DBG10- compress (cmp rec) - offset =   340, size =    3\n"
                                 "DBG10- compress (tbl off) - offset =   343\n"
                                 "DBG10- compress (rsc rng) - fileOffset=  343, adjust=3\n"
                                 "DBG10- compress (rsc dat) - rscId=  2, fileOffset=  340, adjust=3\n"
                                 "DBG4 - fclose             - filename = " +
                                 path + "\nDBG2 - closeFile          - rfHandle =   1\n");

    open("a.rsc", kRscStub);
    // Flag 0 prints the table of streams at once instead of switching a trace.
    rsc_setDebugFlag("0");
    EXPECT_TRUE(
        output.take().starts_with(" 1 - FH_ACTIVE     - (r+b) - #=01 - (" + path + ")(stub)\n 2 - FH_NOT_IN_USE\n"));
}

}  // namespace
}  // namespace qrx::test
