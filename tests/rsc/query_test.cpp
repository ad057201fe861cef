#include "rsc/query.h"

#include "rsc/library_fixture.h"

namespace qrx::test {
namespace {

using Item = RscQueryItem;
using Queries = RscTest;

i32 numberOrStatus(const Result<RscAnswer>& answer) { return answer ? answer->number() : answer.status(); }

TEST_F(Queries, AboutAType) {
    const RscFileHandle older = create("older.rsc");
    put(older, 9, "nine", "x");
    const RscFileHandle file = create("a.rsc");
    put(file, 3, "three", "x");
    put(file, 0, "zero");
    put(file, 1, "one", "y");

    struct Case {
        RscFileHandle handle;
        Item item;
        i32 argument;
        i32 answer;
    };
    const Case cases[] = {
        {file, Item::Count, 0, 3},
        {file, Item::Id, 2, 3},
        {file, Item::Id, 3, -900},
        {file, Item::Id, -1, -900},
        {file, Item::Alias, 3, -912},
        {file, Item::LowestFreeId, 0, 2},
        {file, Item::FreeIdAbove, 3, 4},
        {file, Item::FreeIdAbove, 0x7FFFFFFF, -912},
        {file, Item::FreeIdBelow, 1, -1},
        {file, Item::IdExists, 2, 0},
        {file, Item::HighestId, 0, 3},
        {file, Item::LowestId, 0, 0},
        {file, Item::Ident, 0, -914},
        {kAnyRscFile, Item::Count, 0, 4},
        {kAnyRscFile, Item::Id, 3, 9},
        {kAnyRscFile, Item::HighestId, 0, -919},
        {RscFileHandle{-1}, Item::Count, 0, -919},
    };
    for (const Case& query : cases) {
        EXPECT_EQ(numberOrStatus(rsc_queryClass(query.handle, kText, query.item, query.argument)), query.answer)
            << "item " << static_cast<int>(query.item) << " of " << query.argument;
    }
    EXPECT_EQ(rsc_queryClass(kAnyRscFile, kText, Item::Handle, 3)->handle(), older);
    EXPECT_EQ(rsc_queryClass(file, kText, Item::Alias, 1)->text(), "y");
    EXPECT_EQ(numberOrStatus(rsc_queryClass(file, fourCC("None"), Item::HighestId)), -912);
    EXPECT_EQ(numberOrStatus(rsc_queryClassByAlias(kAnyRscFile, kText, Item::Count, 0, "x")), 2);
    EXPECT_EQ(numberOrStatus(rsc_queryClassByAlias(kAnyRscFile, kText, Item::Id, 1, "x")), 9);
    EXPECT_EQ(numberOrStatus(rsc_queryClassByAlias(file, kText, Item::Id, 1, "x")), -912);
}

// The type is large, so that a walk over it for each question would not go unnoticed.
TEST_F(Queries, FollowEveryChange) {
    constexpr i32 kCount = 60'000;
    const RscFileHandle file = create("a.rsc");
    put(file, 0, "x");
    for (i32 id = 1; id < kCount; ++id) {
        ASSERT_EQ(numberOrStatus(rsc_queryClass(file, kText, Item::HighestId)), id - 1);
        put(file, id, "x");
    }
    for (i32 id = 0; id < kCount; ++id) {
        ASSERT_EQ(numberOrStatus(rsc_queryClass(file, kText, Item::Id, 0)), id);
        ASSERT_EQ(rsc_delete(file, kText, id), QRX_SUCCESS);
    }
}

TEST_F(Queries, AboutAliases) {
    ASSERT_EQ(rsc_hashName("abc"), 0x600002ABu);
    ASSERT_EQ(rsc_hashName("ABC", CaseFolding::Folded), 0x600002ABu);

    RscFileHandle file = create("a.rsc");
    put(file, 1, "one", "ac");
    put(file, 2, "two", "shared");
    put(file, 3, "three");
    EXPECT_EQ(rsc_setAliasEntry(file, kText, 3, rsc_getAliasById(file, kText, 2)), QRX_SUCCESS);
    put(file, 3, "drei", "other");
    close(file);

    file = open("a.rsc");
    EXPECT_EQ(*rsc_getRscIdByAlias(kAnyRscFile, kText, "ac"), 1);
    EXPECT_EQ(rsc_getRscIdByAlias(file, kText, "AC").status(), QRXERR_RSCNOTFOUND);
    EXPECT_EQ(rsc_getRscIdByAlias(file, kText, "shared").status(), QRXERR_RSCNOTFOUND);
    EXPECT_EQ(rsc_getAliasById(file, kText, 2)->text, "shared");
    EXPECT_EQ(rsc_getAliasById(file, kText, 3), nullptr);
    EXPECT_EQ(rsc_getAliasById(file, kText, 3, RscAliasKey{rsc_hashName("other")})->text, "other");
}

TEST_F(Queries, AliasListsAreInTheOrderOfHashes) {
    RscAliasTree tree;
    for (const char* text : {"b", "a", "b"}) rsc_addAliasToTable(tree, text, 7, tree.nextSequence());
    constexpr u32 kHashOfA = 0x61000061;
    constexpr u32 kHashOfB = 0x62000062;
    EXPECT_EQ(ByteView(rsc_encodeAliasList(tree)).chars(), words({4, 3}) + words({4, kHashOfA, 2, 7, 0, 2, 'a'}) +
                                                               words({4, kHashOfB, 1, 7, 0, 2, 'b'}) +
                                                               words({4, kHashOfB, 3, 7, 0, 2, 'b'}));
    EXPECT_EQ(rsc_findAliasInfo(tree, {kHashOfB}).status(), QRXERR_AMBIGUOUSALIAS);
    EXPECT_EQ((*rsc_findAliasInfo(tree, {kHashOfB, 3}))->sequence, 3u);
    EXPECT_EQ(rsc_findAliasInfo(tree, {kHashOfA}, 8).status(), QRXERR_RSCNOTFOUND);
}

TEST_F(Queries, AliasesWithOneHashStayApart) {
    ASSERT_EQ(rsc_hashName("adb"), rsc_hashName("bad"));
    RscFileHandle file = create("a.rsc");
    put(file, 1, "first", "adb");
    put(file, 1, "second", "bad");
    close(file);
    file = open("a.rsc");
    EXPECT_EQ(get(file, 1, "adb") + get(file, 1, "bad"), "firstsecond");
}

TEST_F(Queries, AboutAFileAndALoadedResource) {
    ASSERT_EQ(rsc_createFileForPlatform("a.rsc", "An identification", 7, DataFormatId::Mac), QRX_SUCCESS);
    RscFileHandle file = open("a.rsc", kRscWrite);
    define(file, kText, {DataDefEntry::scalar(DTYPE_CHAR, 1, 0, 0), DataDefEntry::scalar(DTYPE_LONG, 2, ATTR_L_BE, 0)});
    put(file, 5, words({1, 2}), "five");
    close(file);

    EXPECT_EQ(rsc_queryFileByName("a.rsc", Item::Handle).status(), QRXERR_FILENOTOPEN);
    EXPECT_EQ(rsc_queryFileByName("a.rsc", Item::Ident)->text(), "An identification");
    EXPECT_EQ(rsc_queryFileByName("a.rsc", Item::Types)->types(), (std::vector{kDataDefType, kText, kAliasListType}));
    EXPECT_EQ(rsc_queryFileByName("a.rsc", Item::Platform).status(), QRXERR_BADQUERY);

    file = open("a.rsc", kRscNoFlush | kRscNotSearchable);
    for (const auto& [item, answer] : {std::pair{Item::HandleState, 0x2A},
                                       {Item::Version, 0x500},
                                       {Item::Count, 1},
                                       {Item::ApplicationVersion, 7},
                                       {Item::UserTypeCount, 1},
                                       {Item::TypeCount, 3}}) {
        EXPECT_EQ(numberOrStatus(rsc_queryFile(file, item)), answer);
    }
    EXPECT_EQ(rsc_queryFile(file, Item::Ident, 10)->text(), "An identi");
    EXPECT_EQ(rsc_queryFile(file, Item::Types, 7)->types(), std::vector{kDataDefType});
    EXPECT_EQ(rsc_queryFile(file, Item::Version, 3).status(), QRXERR_BADARG);

    const RscData data = *rsc_load(file, kText, 5);
    for (const auto& [item, answer] : {std::pair{Item::MemorySize, 8},
                                       {Item::FileSize, 6},
                                       {Item::Id, 5},
                                       {Item::Platform, 3},
                                       {Item::Count, -914}}) {
        EXPECT_EQ(numberOrStatus(rsc_query(data, item)), answer);
    }
    EXPECT_EQ(rsc_query(data, Item::Alias)->text(), "five");
    EXPECT_EQ(rsc_query(data.clip(1), Item::Id).status(), QRXERR_NOTLOADED);
}

}  // namespace
}  // namespace qrx::test
