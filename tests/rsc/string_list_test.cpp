#include "rsc/string_list.h"

#include "rsc/library_fixture.h"
#include "rsc/list_resource.h"
#include "rsc/list_segments.h"

namespace qrx::test {
namespace {

using namespace std::string_literals;
using StringLists = RscTest;

// One member for each character, with its index as its word. A dash stands for no text.
StringList listOf(std::string_view letters) {
    StringList list = *strList_create(static_cast<i32>(letters.size()), 1);
    for (i32 index = 0; index < strList_count(list); ++index) {
        const std::string_view letter = letters.substr(static_cast<size_t>(index), 1);
        EXPECT_EQ(strList_setMember(list, index, letter == "-" ? "" : letter, std::array{index}), QRX_SUCCESS);
    }
    return list;
}

std::string shown(const StringList& list) {
    std::string text;
    for (const StringListMember& member : list.members)
        text += member.text.value_or("-") + std::to_string(member.words[0]);
    return text;
}

TEST_F(StringLists, EditsAndSorts) {
    struct Case {
        std::function<QrxStatus(StringList&)> edit;
        QrxStatus status;
        const char* result;
    };
    constexpr const char* kSame = "d0-1b2a3";
    const auto sortPairsBackwards = [](StringList& list) {
        return strList_sortByIndex(list, [](size_t first, size_t second) { return first == 2 && second == 0 ? -1 : 1; },
                                   {{2}});
    };
    const Case cases[] = {
        {sortPairsBackwards, QRX_SUCCESS, "b2a3d0-1"},
        {[](auto& list) { return strList_insertMember(list, 1, 2).status(); }, QRX_SUCCESS, "d0-0-0-1b2a3"},
        {[](auto& list) { return strList_insertMember(list, -1, 1).status(); }, QRX_SUCCESS, "d0-1b2a3-0"},
        {[](auto& list) { return strList_insertMember(list, 0, 0).status(); }, QRXERR_BADARG, kSame},
        {[](auto& list) { return strList_deleteMember(list, 1, 2); }, QRX_SUCCESS, "d0a3"},
        {[](auto& list) { return strList_deleteMember(list, 2, -1); }, QRX_SUCCESS, "d0-1"},
        {[](auto& list) { return strList_deleteMember(list, 4, 1); }, QRXERR_BADINDEX, kSame},
        {[](auto& list) { return strList_moveMembers(list, 1, 0, 3); }, QRX_SUCCESS, "-0d0-1b2"},
        {[](auto& list) { return strList_moveMembers(list, 0, 1, 3); }, QRX_SUCCESS, "-1b2a3-0"},
        {[](auto& list) { return strList_moveMembers(list, 2, 2, 1); }, QRX_SUCCESS, kSame},
        {[](auto& list) { return strList_moveMembers(list, 2, 0, 3); }, QRXERR_BADARG, kSame},
        {[](auto& list) { return strList_setInfoField(list, 0, 1, 5); }, QRXERR_BADINDEX, kSame},
        {[](auto& list) { return strList_copy(list, listOf("xy")); }, QRX_SUCCESS, "x0y1"},
        {[](auto& list) { return strList_sort(list, SortOrder::Ascending); }, QRX_SUCCESS, "a3b2d0-1"},
        {[](auto& list) { return strList_sort(list, SortOrder::Descending); }, QRX_SUCCESS, "-1d0b2a3"},
        {[](auto& list) {
             return strList_sort(list, SortOrder::Ascending, {{}, 1, 2});
         },
         QRX_SUCCESS, "d0b2-1a3"},
        {[](auto& list) {
             return strList_sort(list, SortOrder::Ascending, {{2, 1}});
         },
         QRX_SUCCESS, "b2a3d0-1"},
        {[](auto& list) {
             return strList_sort(list, SortOrder::Ascending, {{3, 0}});
         },
         QRXERR_BADARG, kSame},
        {[](auto& list) {
             return strList_sort(list, SortOrder::Ascending, {{2, 2}});
         },
         QRXERR_BADINDEX, kSame},
    };
    for (const Case& change : cases) {
        StringList list = listOf("d-ba");
        EXPECT_EQ(change.edit(list), change.status) << "case " << &change - cases;
        EXPECT_EQ(shown(list), change.result) << "case " << &change - cases;
        EXPECT_EQ(strList_destroy(list), QRX_SUCCESS);
        EXPECT_EQ(change.edit(list), QRXERR_NOTSTRINGLIST) << "case " << &change - cases;
    }
}

TEST_F(StringLists, Searches) {
    const StringList list = listOf("bddf-");
    const auto outcome = [](StringListHit hit) { return std::pair<int, int>(hit.status, hit.group); };
    EXPECT_EQ(outcome(strList_search(list, {"d"}, 2)), std::pair(0, 2));
    EXPECT_EQ(outcome(strList_search(list, {"b"}, 1)), std::pair(-123, 5));
    EXPECT_EQ(strList_search(list, {}).status, QRXERR_BADARG);
    EXPECT_EQ(strList_search(list, {"b"}, 6).status, QRXERR_BADINDEX);
    const auto sameWords = [](const auto& wanted, const auto& key) { return wanted.words == key.words; };
    EXPECT_EQ(outcome(strList_search(list, {std::nullopt, {4}}, 0, sameWords)), std::pair(0, 4));

    EXPECT_EQ(outcome(strList_binarySearch(list, {"f"})), std::pair(0, 3));
    EXPECT_EQ(outcome(strList_binarySearch(list, {"a"})), std::pair(-123, 0));
    EXPECT_EQ(outcome(strList_binarySearch(list, {"z"})), std::pair(-123, 4));
}

TEST_F(StringLists, StoredForm) {
    const RscFileHandle file = create("a.rsc");
    EXPECT_EQ(strList_writeResource(listOf("x"), file, 1), QRX_SUCCESS);
    EXPECT_EQ(strList_replaceResource(listOf("a-"), file, 1), QRX_SUCCESS);
    EXPECT_EQ(get(file, 1, {}, kStringListCode), words({1, 2, 1, 0, 2, 'a', 1, 1, 1, 0}));
    EXPECT_EQ(shown(*strList_loadResource(file, 1)), "a01");

    // Entries with more words than the header says, and with fewer; the last lacks its padding.
    const std::string uneven = words({1, 2, 2, 7, 8, 2, 'p', 0, 2}) + "q\0"s;
    put(file, 2, uneven);
    EXPECT_EQ(shown(*strList_loadResource(file, 2, kText)), "p7q0");
    EXPECT_EQ(rsc_listEntry(bytesOfText(uneven), 1)->text, "q");
    EXPECT_EQ(rsc_listEntry(bytesOfText(uneven), 2).status(), QRX_ERROR);

    i32 id = 10;
    for (const std::string& damaged : {words({1, 2, 0, 0}), words({1, 1, 0, 5, 0}), words({-1, 1, 0, 0})}) {
        put(file, ++id, damaged);
        EXPECT_EQ(strList_loadResource(file, id, kText).status(), QRXERR_NOTRSCFILE);
    }
}

TEST_F(StringLists, Segments) {
    // Entries of 20 bytes with the keys 0, 2, 4...: 102 of them fit a segment.
    ByteBuffer list;
    for (u32 index = 0; index < 250; ++index) rsc_listAppend(list, "seven..", std::array{ul32(2 * index)});

    for (const DataFormatId format : {DataFormatId::Native, DataFormatId::Sparc}) {
        const RscFileHandle file = create("a.rsc", format);
        define(file, kText, dataDef_bindFormat(dataFmt_builtinDataDef(kAliasListType), *dataFmt_propsOf(format)));
        put(file, 1, list.view().chars());
        EXPECT_EQ(rsc_loadListSegment(file, kText, 1, 202)->chars(), list.view().clip(8, 2040).chars());
        EXPECT_EQ(rsc_loadListSegment(file, kText, 1, 408)->chars(), list.view().clip(8 + 4080).chars());
        EXPECT_FALSE(rsc_loadListSegment(file, kText, 1, 203));
        close(file);
    }
}

}  // namespace
}  // namespace qrx::test
