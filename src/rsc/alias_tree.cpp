#include "rsc/alias_tree.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "rsc/format.h"
#include "rsc/list_resource.h"
#include "rsc/trace.h"

namespace qrx {

namespace {

// The information words of an alias list's entry. The extra words follow.
struct AliasWords {
    ul32 hash;
    ul32 sequence;
    il32 id;
    ul32 extraCount;
};

constexpr i32 kLowestId = std::numeric_limits<i32>::min();

// An entry to search with, which owns nothing.
RscAlias probeFor(const RscAliasEntry& entry) { return {RscAlias(), &entry}; }

// The only entry that `matches` accepts in the run from `at` on that `inRun` accepts.
template <typename Iterator, typename InRun, typename Matches>
Result<RscAlias> onlyMatch(Iterator at, Iterator end, InRun inRun, Matches matches) {
    RscAlias match;
    for (; at != end && inRun(**at); ++at) {
        if (!matches(**at)) continue;
        if (match) return QRXERR_AMBIGUOUSALIAS;
        match = *at;
    }
    if (!match) return QRXERR_RSCNOTFOUND;
    return match;
}

template <typename Set>
void eraseOne(Set& set, const RscAlias& alias) {
    if (const auto found = set.find(alias); found != set.end()) set.erase(found);
}

}  // namespace

bool RscAliasTree::BySequence::operator()(const RscAlias& first, const RscAlias& second) const {
    return std::tie(first->hash, first->sequence, first->id, first->text) <
           std::tie(second->hash, second->sequence, second->id, second->text);
}

bool RscAliasTree::ByText::operator()(const RscAlias& first, const RscAlias& second) const {
    return std::tie(first->text, first->id, first->sequence) < std::tie(second->text, second->id, second->sequence);
}

RscAlias RscAliasTree::add(RscAliasEntry entry) {
    nextSequence_ = std::max(nextSequence_, entry.sequence + 1);
    RscAlias alias = std::make_shared<const RscAliasEntry>(std::move(entry));
    bySequence_.insert(bySequence_.end(), alias);
    byText_.insert(alias);
    return alias;
}

void RscAliasTree::remove(const RscAlias& alias) {
    eraseOne(bySequence_, alias);
    eraseOne(byText_, alias);
}

Result<RscAlias> RscAliasTree::find(RscAliasKey key, std::optional<i32> id) const {
    const bool anySequence = key.sequence == 0;
    const RscAliasEntry first{key.hash, key.sequence, id.value_or(kLowestId)};
    const auto hasId = [&](const RscAliasEntry& entry) { return !id || entry.id == *id; };
    const auto inRun = [&](const RscAliasEntry& entry) {
        return entry.hash == key.hash && (anySequence || (entry.sequence == key.sequence && hasId(entry)));
    };
    return onlyMatch(bySequence_.lower_bound(probeFor(first)), bySequence_.end(), inRun, hasId);
}

Result<RscAlias> RscAliasTree::find(std::string_view text, std::optional<i32> id) const {
    const RscAliasEntry first{.id = id.value_or(kLowestId), .text = std::string(text)};
    const auto matches = [&](const RscAliasEntry& entry) { return entry.text == text && (!id || entry.id == *id); };
    return onlyMatch(byText_.lower_bound(probeFor(first)), byText_.end(), matches, matches);
}

RscAlias RscAliasTree::findAny(std::string_view text, i32 id) const {
    const RscAliasEntry first{.id = id, .text = std::string(text)};
    const auto found = byText_.lower_bound(probeFor(first));
    return found != byText_.end() && (*found)->id == id && (*found)->text == text ? *found : nullptr;
}

RscAlias rsc_addAliasToTable(RscAliasTree& tree, std::string_view text, i32 id, u32 sequence) {
    return tree.add({.hash = rsc_hashName(text), .sequence = sequence, .id = id, .text = std::string(text)});
}

Result<RscAlias> rsc_findAliasInfo(const RscAliasTree& tree, RscAliasKey key, std::optional<i32> id,
                                   std::string_view text) {
    if (!text.empty() && key.sequence == 0) return tree.find(text, id);
    Result<RscAlias> found = tree.find(key, id);
    if (found && !text.empty() && (*found)->text != text) return QRXERR_RSCNOTFOUND;
    return found;
}

std::vector<u8> rsc_encodeAliasList(const RscAliasTree& tree) {
    ByteBuffer list;
    list.append(ListResource{sizeof(AliasWords) / sizeof(ul32), 0});
    ByteBuffer words;
    for (const RscAlias& alias : tree) {
        words.clear();
        words.append(AliasWords{alias->hash, alias->sequence, alias->id, static_cast<u32>(alias->extraWords.size())});
        words.appendBytes(bytesOfAll(alias->extraWords));
        rsc_listAppend(list, alias->text, words.view().records<ul32>());
    }
    return list.release();
}

QrxStatus rsc_decodeAliasList(RscAliasTree& tree, ByteView list) {
    return rsc_walkList(list, [&](const ListEntry& entry) {
        const ByteView words = bytesOfAll(entry.words);
        const std::optional<AliasWords> fixed = words.read<AliasWords>(0);
        if (!fixed || fixed->sequence == 0 || fixed->hash != rsc_hashName(entry.text)) return QRXERR_NOTRSCFILE;
        const auto extra = words.records<ul32>(sizeof *fixed, fixed->extraCount);
        if (!extra) return QRXERR_NOTRSCFILE;

        rsc_trace(RscTrace::AliasLists, "RSCID = 0x%08X, alias = (%s)\n", fixed->id, entry.text);
        tree.add({fixed->hash, fixed->sequence, fixed->id, {extra->begin(), extra->end()}, std::string(entry.text)});
        return QRX_SUCCESS;
    });
}

}  // namespace qrx
