/*
 * Keeps lists of members, each with an optional text and a fixed number of words, and converts
 * them to and from list resources. Every member has exactly list.wordCount words; the code that
 * creates or copies members keeps this so, and access by word index relies on it. Sorting and
 * searching see the members as groups of equal size with one key member, which groupingOf checks.
 * The sorts by text, member and group each wrap their comparison for the next, down to
 * strList_sortByIndex, which does the work.
 */
#include "rsc/string_list.h"

#include <algorithm>

#include "rsc/change.h"
#include "rsc/list_resource.h"
#include "tools/sort.h"

namespace qrx {

namespace {

using Members = std::span<StringListMember>;

// Entries may have fewer words than their list's header says, but not so few that the list outgrows all proportion.
constexpr u64 kMostMissingWords = 1 << 20;

// No text, and all words zero.
StringListMember emptyMemberOf(const StringList& list) { return {std::nullopt, std::vector<i32>(list.wordCount)}; }

// A count of 0 lets no index pass, so an empty list refuses them all.
bool isIndex(i32 index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

QrxStatus checkMember(const StringList& list, i32 index) {
    if (!list.isList()) return QRXERR_NOTSTRINGLIST;
    return isIndex(index, list.members.size()) ? QRX_SUCCESS : QRXERR_BADINDEX;
}

QrxStatus checkWord(const StringList& list, i32 index, i32 word) {
    if (QrxStatus status = checkMember(list, index)) return status;
    return isIndex(word, list.wordCount) ? QRX_SUCCESS : QRXERR_BADINDEX;
}

// Surplus words are dropped, and where too few are given the member's remaining words keep their
// values.
template <typename Word>
void copyWords(StringListMember& member, std::span<const Word> words) {
    std::transform(words.begin(), words.begin() + std::min(std::ssize(words), std::ssize(member.words)),
                   member.words.begin(), [](Word word) { return static_cast<i32>(word); });
}

int compareTexts(const StringListMember& first, const StringListMember& second) {
    // A member without text comes after every member with one, and two without are equal: for a
    // missing first text the result is 1 - 0 = 1.
    if (!first.text || !second.text) return int{!first.text} - int{!second.text};
    return first.text->compare(*second.text);
}

// A list's groups, once they have been checked.
struct Grouping {
    size_t size;
    size_t key;
    size_t count;

    const StringListMember& keyOf(const StringList& list, size_t group) const {
        // In groups of 3 with key 1, the key of group 2 is member 2 * 3 + 1 = 7.
        return list.members[group * size + key];
    }
};

// A size of zero or less counts as 1, so each member is then its own group.
size_t sizeOf(StringListGroups groups) { return static_cast<size_t>(std::max(groups.size, 1)); }

Result<Grouping> groupingOf(const StringList& list, StringListGroups groups) {
    if (!list.isList()) return QRXERR_NOTSTRINGLIST;
    const size_t size = sizeOf(groups);
    // The groups must come out even: 7 members in groups of 2 are refused. An empty list passes,
    // with no groups.
    if (list.members.size() % size != 0) return QRXERR_BADARG;
    if (!isIndex(groups.keyMember, size)) return QRXERR_BADINDEX;
    return Grouping{size, static_cast<size_t>(groups.keyMember), list.members.size() / size};
}

Result<StringList> decode(ByteView resource) {
    const std::optional<ListResource> header = rsc_listHeader(resource);
    // Each member gets the full word count, however short its entry, so a small resource could ask
    // for huge memory. A header with 1000 words and 2000 entries claims 2,000,000 and passes only
    // if the resource has at least 951,424 bytes. Counting at least one entry keeps a huge word
    // count out of an empty list as well.
    if (!header ||
        u64{header->wordsPerEntry} * std::max<u32>(header->entryCount, 1) > resource.size() + kMostMissingWords) {
        return QRXERR_NOTRSCFILE;
    }
    StringList list{kStringListCode, header->wordsPerEntry};
    const QrxStatus status = rsc_walkList(resource, [&](const ListEntry& entry) {
        // Starting from an empty member leaves zeros in the words that a short entry lacks.
        StringListMember& member = list.members.emplace_back(emptyMemberOf(list));
        member.text = entry.text;
        copyWords(member, entry.words);
        return QRX_SUCCESS;
    });
    if (status != QRX_SUCCESS) return status;
    return list;
}

}  // namespace

std::optional<StringList> strList_create(i32 memberCount, i32 wordCount) {
    // A negative word count is refused only when there are members to give words to; for an empty
    // list it becomes 0.
    if (memberCount < 0 || (memberCount > 0 && wordCount < 0)) return std::nullopt;
    StringList list{kStringListCode, static_cast<size_t>(std::max(wordCount, 0))};
    list.members.assign(static_cast<size_t>(memberCount), emptyMemberOf(list));
    return list;
}

QrxStatus strList_destroy(StringList& list) {
    // The list is reset in either case; the result tells whether it had been a list.
    return std::exchange(list, {}).isList() ? QRX_SUCCESS : QRXERR_NOTSTRINGLIST;
}

i32 strList_count(const StringList& list) { return list.isList() ? static_cast<i32>(list.members.size()) : -1; }

i32 strList_infoCount(const StringList& list) { return list.isList() ? static_cast<i32>(list.wordCount) : -1; }

QrxStatus strList_setMember(StringList& list, i32 index, std::optional<std::string_view> text,
                            std::span<const i32> words) {
    if (QrxStatus status = checkMember(list, index)) return status;
    StringListMember& member = list.members.begin()[index];
    // No text given keeps the present one, an empty text removes it, and any other replaces it.
    if (text) member.text = text->empty() ? std::nullopt : std::optional<std::string>(*text);
    copyWords(member, words);
    return QRX_SUCCESS;
}

Result<StringListMember> strList_getMember(const StringList& list, i32 index) {
    if (QrxStatus status = checkMember(list, index)) return status;
    return list.members.begin()[index];
}

QrxStatus strList_setInfoField(StringList& list, i32 index, i32 word, i32 value) {
    if (QrxStatus status = checkWord(list, index, word)) return status;
    list.members.begin()[index].words.begin()[word] = value;
    return QRX_SUCCESS;
}

Result<i32> strList_getInfoField(const StringList& list, i32 index, i32 word) {
    if (QrxStatus status = checkWord(list, index, word)) return status;
    return list.members.begin()[index].words.begin()[word];
}

Result<i32> strList_insertMember(StringList& list, i32 index, i32 count) {
    if (!list.isList()) return QRXERR_NOTSTRINGLIST;
    if (count <= 0) return QRXERR_BADARG;
    // An index outside the list, such as -1, means the end: with 3 members, index 9 becomes 3. The
    // answer tells where the new members begin.
    if (!isIndex(index, list.members.size())) index = strList_count(list);
    list.members.insert(list.members.begin() + index, static_cast<size_t>(count), emptyMemberOf(list));
    return index;
}

QrxStatus strList_deleteMember(StringList& list, i32 index, i32 count) {
    // Deleting nothing, or from an empty list, succeeds whatever the index is.
    if (list.isList() && (list.members.empty() || count == 0)) return QRX_SUCCESS;
    if (QrxStatus status = checkMember(list, index)) return status;
    const i32 following = strList_count(list) - index;
    const auto first = list.members.begin() + index;
    // A negative count deletes through to the end, and one too large is cut: of 5 members, index 3
    // with count 10 removes 2.
    list.members.erase(first, first + (count < 0 ? following : std::min(count, following)));
    return QRX_SUCCESS;
}

QrxStatus strList_copy(StringList& destination, const StringList& source) {
    if (!destination.isList() || !source.isList()) return QRXERR_NOTSTRINGLIST;
    // Copied before the destination is touched, so a list may be copied onto itself.
    std::vector<StringListMember> members = source.members;
    // The destination keeps its own word count; longer members are cut and shorter ones filled
    // with zeros.
    for (StringListMember& member : members) member.words.resize(destination.wordCount);
    destination.members = std::move(members);
    // An empty source still empties the destination, but is answered with an error.
    return destination.members.empty() ? QRXERR_BADARG : QRX_SUCCESS;
}

QrxStatus strList_moveMembers(StringList& list, i32 to, i32 from, i32 count) {
    if (!list.isList()) return QRXERR_NOTSTRINGLIST;
    if (count == 0) return QRX_SUCCESS;
    // The count must be smaller than the number of members, so the whole list cannot be named.
    // Negative counts are refused here too.
    if (!isIndex(count, list.members.size())) return QRXERR_BADARG;
    if (!isIndex(to, list.members.size()) || !isIndex(from, list.members.size())) return QRXERR_BADINDEX;
    if (count > strList_count(list) - std::max(to, from)) return QRXERR_BADARG;

    // In the order in which no member is overwritten before it has moved.
    const auto members = list.members.begin();
    // Moving 3 members from 0 to 1 in A B C D E runs backwards, C, B, A, and gives an empty
    // member, then A B C E. What lay at the target is lost, and places left behind become empty
    // members.
    for (i32 step = 0; step < count; ++step) {
        const i32 offset = to < from ? step : count - 1 - step;
        members[to + offset] = std::exchange(members[from + offset], emptyMemberOf(list));
    }
    return QRX_SUCCESS;
}

QrxStatus strList_sort(StringList& list, SortOrder order, const StringListSort& range) {
    const auto compare = [order](const StringListMember& first, const StringListMember& second) {
        // Descending order swaps the arguments, which also puts the members without text first.
        return order == SortOrder::Ascending ? compareTexts(first, second) : compareTexts(second, first);
    };
    return strList_sort(list, compare, range);
}

QrxStatus strList_sort(StringList& list, const MemberComparison& compare, const StringListSort& range) {
    // The key is not checked yet, but strList_sortByIndex refuses a bad one before it makes any
    // comparison.
    const auto key = static_cast<size_t>(range.groups.keyMember);
    return strList_sortGroups(
        list, [&](auto first, auto second) { return compare(first[key], second[key]); }, range);
}

QrxStatus strList_sortGroups(StringList& list, const GroupComparison& compare, const StringListSort& range) {
    // The size is limited by the same sizeOf that groupingOf uses, so the spans match the groups
    // being sorted.
    const auto groupAt = [&](size_t first) { return Members(list.members).subspan(first, sizeOf(range.groups)); };
    const auto compareGroups = [&](size_t first, size_t second) { return compare(groupAt(first), groupAt(second)); };
    return strList_sortByIndex(list, compareGroups, range);
}

QrxStatus strList_sortByIndex(StringList& list, const IndexComparison& compare, const StringListSort& range) {
    const Result<Grouping> grouping = groupingOf(list, range.groups);
    if (!grouping) return grouping.status();
    // The first group must exist, so sorting an empty list is an error.
    if (!isIndex(range.firstGroup, grouping->count)) return QRXERR_BADARG;
    const auto firstGroup = static_cast<size_t>(range.firstGroup);
    size_t groupCount = grouping->count - firstGroup;
    // A group count of zero or less means all groups from the first one on.
    if (range.groupCount > 0) groupCount = std::min(groupCount, static_cast<size_t>(range.groupCount));

    // Only the start positions are sorted, so the comparison sees an unchanged list throughout and
    // each group is moved as a whole afterwards. Four groups of 2, sorted from group 1, begin as
    // 2, 4, 6.
    std::vector<size_t> starts;
    for (size_t group = 0; group < groupCount; ++group) starts.push_back((firstGroup + group) * grouping->size);
    sort_quick(starts, [&](size_t first, size_t second) { return compare(first, second) < 0; });

    const Members members(list.members);
    std::vector<StringListMember> sorted;
    for (const size_t start : starts) {
        for (StringListMember& member : members.subspan(start, grouping->size)) sorted.push_back(std::move(member));
    }
    // The sorted groups fill the same stretch again; members before and after it stay where they
    // were.
    std::move(sorted.begin(), sorted.end(), members.subspan(firstGroup * grouping->size).begin());
    return QRX_SUCCESS;
}

StringListHit strList_search(const StringList& list, const StringListMember& wanted, i32 firstGroup,
                             const MemberMatch& matches, StringListGroups groups) {
    const Result<Grouping> grouping = groupingOf(list, groups);
    if (!grouping) return {grouping.status()};
    // Without a text or a match function there is nothing to compare; two missing texts would
    // otherwise count as equal.
    if (!wanted.text && !matches) return {QRXERR_BADARG};
    // A first group just past the last is allowed, so a caller that goes on after a hit in the
    // last group is told "not in list" and not "bad index".
    if (!isIndex(firstGroup, grouping->count + 1)) return {QRXERR_BADINDEX};

    for (auto group = static_cast<size_t>(firstGroup); group < grouping->count; ++group) {
        const StringListMember& key = grouping->keyOf(list, group);
        if (matches ? matches(wanted, key) : key.text == wanted.text) return {QRX_SUCCESS, static_cast<i32>(group)};
    }
    return {QRXERR_NOTINLIST, static_cast<i32>(grouping->count)};
}

// The keys must already be in ascending order by the same comparison. Among equal keys any one may
// be the hit, not necessarily the first.
StringListHit strList_binarySearch(const StringList& list, const StringListMember& wanted,
                                   const MemberComparison& compare, StringListGroups groups) {
    const Result<Grouping> grouping = groupingOf(list, groups);
    if (!grouping) return {grouping.status()};
    if (!wanted.text && !compare) return {QRXERR_BADARG};

    size_t low = 0;
    for (size_t high = grouping->count; low < high;) {
        const size_t middle = low + (high - low) / 2;
        const StringListMember& key = grouping->keyOf(list, middle);
        const int order = compare ? compare(wanted, key) : compareTexts(wanted, key);
        if (order == 0) return {QRX_SUCCESS, static_cast<i32>(middle)};
        if (order < 0) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    // The group before which the wanted key would belong. For E among B, D, F: D moves low to 2, F
    // moves high to 2, and the answer is 2.
    return {QRXERR_NOTINLIST, static_cast<i32>(low)};
}

QrxStatus strList_writeResource(const StringList& list, RscFileHandle handle, i32 id, u32 type) {
    if (!list.isList()) return QRXERR_NOTSTRINGLIST;
    ByteBuffer stored;
    stored.append(ListResource{static_cast<u32>(list.wordCount), 0});
    std::vector<ul32> words;
    for (const StringListMember& member : list.members) {
        words.clear();
        for (const i32 word : member.words) words.emplace_back(static_cast<u32>(word));
        // A member without text is stored with an empty one.
        rsc_listAppend(stored, member.text.value_or(""), words);
    }
    return rsc_add(handle, type, id, stored.view());
}

QrxStatus strList_replaceResource(const StringList& list, RscFileHandle handle, i32 id, u32 type) {
    if (!list.isList()) return QRXERR_NOTSTRINGLIST;
    // Only a resource in use stops the replacement. Other failures are passed over, so a resource
    // that did not exist before is simply added.
    if (rsc_delete(handle, type, id) == QRXERR_RSCINUSE) return QRXERR_RSCINUSE;
    return strList_writeResource(list, handle, id, type);
}

Result<StringList> strList_loadResource(RscFileHandle handle, i32 id, u32 type, const RscOwner& owner) {
    const Result<RscData> data = rsc_loadEx(handle, type, id, {}, owner);
    if (!data) return data.status();
    Result<StringList> list = decode(*data);
    // The resource is freed even when decoding failed. An error in freeing is answered ahead of
    // one in decoding.
    if (QrxStatus status = rsc_free(*data)) return status;
    return list;
}

}  // namespace qrx
