// A table in memory whose members each hold a text, or none, and the same number of information words. It can be
// sorted, searched, and kept in a resource file as a list resource.
//
// An index outside the list or a member's words is QRXERR_BADINDEX, any other bad argument QRXERR_BADARG, and a list
// that was never created, or has been destroyed, QRXERR_NOTSTRINGLIST.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rsc/handle.h"
#include "tools/byte_order.h"

namespace qrx {

// The mark of a list, and the usual type of a stored one.
constexpr u32 kStringListCode = fourCC("strL");

struct StringListMember {
    std::optional<std::string> text;
    std::vector<i32> words;

    bool operator==(const StringListMember&) const = default;
};

struct StringList {
    u32 magic = 0;
    size_t wordCount = 0;
    std::vector<StringListMember> members;

    bool isList() const { return magic == kStringListCode; }
};

// The members have no texts, and words of zero.
std::optional<StringList> strList_create(i32 memberCount, i32 wordCount);
QrxStatus strList_destroy(StringList& list);

// -1 for what is no list.
i32 strList_count(const StringList& list);
i32 strList_infoCount(const StringList& list);

// Replaces the text, if one is given; an empty one leaves the member without. Takes as many of the words as fit.
QrxStatus strList_setMember(StringList& list, i32 index, std::optional<std::string_view> text,
                            std::span<const i32> words = {});
Result<StringListMember> strList_getMember(const StringList& list, i32 index);

QrxStatus strList_setInfoField(StringList& list, i32 index, i32 word, i32 value);
Result<i32> strList_getInfoField(const StringList& list, i32 index, i32 word);

// Inserts empty members before `index`, or at the end when the list has no such member. Answers the index of the first.
Result<i32> strList_insertMember(StringList& list, i32 index, i32 count);

// A count that is negative or too large deletes to the end.
QrxStatus strList_deleteMember(StringList& list, i32 index, i32 count);

// The destination keeps its own number of words.
QrxStatus strList_copy(StringList& destination, const StringList& source);

// Moves members over others, and leaves empty ones where they were.
QrxStatus strList_moveMembers(StringList& list, i32 to, i32 from, i32 count);

// Sorting and searching see the list as groups of consecutive members, of which one is the key.
struct StringListGroups {
    i32 size = 1;
    i32 keyMember = 0;
};

enum class SortOrder { Ascending, Descending };

// Negative, zero or positive. A sort passes two keys, and a search what it looks for and a key.
using MemberComparison = std::function<int(const StringListMember&, const StringListMember&)>;

// The same for a sort, by whole groups.
using GroupComparison = std::function<int(std::span<const StringListMember>, std::span<const StringListMember>)>;

// And by the indices of two groups' first members. No member moves before the last comparison has been made.
using IndexComparison = std::function<int(size_t, size_t)>;

struct StringListSort {
    StringListGroups groups;
    i32 firstGroup = 0;
    i32 groupCount = 0;  // 0: all that follow
};

// By the bytes of the key texts, among which none is the greatest. Equal groups keep their order.
QrxStatus strList_sort(StringList& list, SortOrder order, const StringListSort& range = {});
QrxStatus strList_sort(StringList& list, const MemberComparison& compare, const StringListSort& range = {});
QrxStatus strList_sortGroups(StringList& list, const GroupComparison& compare, const StringListSort& range = {});
QrxStatus strList_sortByIndex(StringList& list, const IndexComparison& compare, const StringListSort& range = {});

struct StringListHit {
    QrxStatus status;
    i32 group = 0;  // with QRXERR_NOTINLIST: where it would have to be inserted
};

using MemberMatch = std::function<bool(const StringListMember& wanted, const StringListMember& key)>;

// The first group from `firstGroup` on whose key matches; by default, has the wanted text.
StringListHit strList_search(const StringList& list, const StringListMember& wanted, i32 firstGroup = 0,
                             const MemberMatch& matches = {}, StringListGroups groups = {});

// The list is sorted by the same comparison; by default, in ascending order.
StringListHit strList_binarySearch(const StringList& list, const StringListMember& wanted,
                                   const MemberComparison& compare = {}, StringListGroups groups = {});

// A member without text is stored with an empty one.
QrxStatus strList_writeResource(const StringList& list, RscFileHandle handle, i32 id, u32 type = kStringListCode);

// The same in place of any resource of that id, which must not be loaded.
QrxStatus strList_replaceResource(const StringList& list, RscFileHandle handle, i32 id, u32 type = kStringListCode);

Result<StringList> strList_loadResource(RscFileHandle handle, i32 id, u32 type = kStringListCode,
                                        const RscOwner& owner = rsc_getDefaultOwner());

}  // namespace qrx
