/*
 * Keeps aliases as shared, constant entries in a set ordered by sequence number and, once a text
 * has been searched for, in a second set ordered by text; add() and remove() keep the two in step.
 * A ranged search builds a local entry as its probe, jumps to the first place where a match could
 * stand and lets onlyMatch() run on from there. The list functions turn a tree into a list
 * resource and enter such a list into a tree.
 */
#include "rsc/alias_tree.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "rsc/format.h"
#include "rsc/list_resource.h"
#include "rsc/trace.h"
#include "tools/sort.h"

namespace qrx {

namespace {

// The information words of an alias list's entry. The extra words follow.
struct AliasWords {
    ul32 hash;
    ul32 sequence;
    il32 id;
    ul32 extraCount;
};

// Borrows its extra words and text from the list, so it is valid only as long as the list's bytes
// are.
struct StoredAlias {
    AliasWords words;
    std::span<const ul32> extraWords;
    std::string_view text;
};

std::optional<StoredAlias> storedAliasOf(const ListEntry& entry) {
    const ByteView bytes = bytesOfAll(entry.words);
    const std::optional<AliasWords> words = bytes.read<AliasWords>(0);
    // A list may not hold unnumbered entries, and a hash that differs from that of the text shows
    // damage.
    if (!words || words->sequence == 0 || words->hash != rsc_hashName(entry.text)) return std::nullopt;
    const auto extraWords = bytes.records<ul32>(sizeof *words, words->extraCount);
    if (!extraWords) return std::nullopt;
    return StoredAlias{*words, *extraWords, entry.text};
}

constexpr i32 kLowestId = std::numeric_limits<i32>::min();

// An entry to search with, which owns nothing.
RscAlias probeFor(const RscAliasEntry& entry) { return {RscAlias(), &entry}; }

// The only entry that `matches` accepts in the run from `at` on that `inRun` accepts.
template <typename Iterator, typename InRun, typename Matches>
Result<RscAlias> onlyMatch(Iterator at, Iterator end, InRun inRun, Matches matches) {
    RscAlias match;
    for (; at != end && inRun(**at); ++at) {
        if (!matches(**at)) continue;
        // The second match settles the result, so the rest of the run is not looked at.
        if (match) return QRXERR_AMBIGUOUSALIAS;
        match = *at;
    }
    if (!match) return QRXERR_RSCNOTFOUND;
    return match;
}

template <typename Set>
void eraseOne(Set& set, const RscAlias& alias) {
    // Erasing by iterator takes one entry; erasing by key would take all that compare equal.
    if (const auto found = set.find(alias); found != set.end()) set.erase(found);
}

}  // namespace

// The id directly behind the sequence number lets find() jump to a given pair of them. Hash and
// text keep apart unnumbered entries, which share the number 0.
bool RscAliasTree::BySequence::operator()(const RscAlias& first, const RscAlias& second) const {
    return std::tie(first->sequence, first->id, first->hash, first->text) <
           std::tie(second->sequence, second->id, second->hash, second->text);
}

bool RscAliasTree::ByText::operator()(const RscAlias& first, const RscAlias& second) const {
    return std::tie(first->text, first->id, first->sequence) < std::tie(second->text, second->id, second->sequence);
}

RscAlias RscAliasTree::add(RscAliasEntry entry) {
    // Not lowered by remove() either, so a freed number is not offered again: after adding 7 and
    // then 3, the next is still 8.
    nextSequence_ = std::max(nextSequence_, entry.sequence + 1);
    RscAlias alias = std::make_shared<const RscAliasEntry>(std::move(entry));
    // The hint makes insertion cheap when the entry sorts last, as a freshly numbered one does.
    bySequence_.insert(bySequence_.end(), alias);
    if (byText_) byText_->insert(alias);
    return alias;
}

void RscAliasTree::remove(const RscAlias& alias) {
    eraseOne(bySequence_, alias);
    if (byText_) eraseOne(*byText_, alias);
}

Result<RscAlias> RscAliasTree::find(RscAliasKey key, std::optional<i32> id) const {
    const auto matches = [&](const RscAliasEntry& entry) { return key.matches(entry) && (!id || entry.id == *id); };
    const auto anyEntry = [](const RscAliasEntry&) { return true; };
    if (key.sequence == 0) return onlyMatch(begin(), end(), anyEntry, matches);

    const RscAliasEntry first{key.hash, key.sequence, id.value_or(kLowestId)};
    const auto inRun = [&](const RscAliasEntry& entry) {
        // With an id, the run ends at the first entry that does not match. Without one, it covers
        // all ids of the number, and `matches` drops those with another hash.
        return entry.sequence == key.sequence && (!id || matches(entry));
    };
    return onlyMatch(bySequence_.lower_bound(probeFor(first)), end(), inRun, matches);
}

Result<RscAlias> RscAliasTree::find(std::string_view text, std::optional<i32> id) const {
    // A const method writes here, so threads that share a tree must not make its first text search
    // at the same time.
    if (!byText_) byText_.emplace(begin(), end());
    const RscAliasEntry first{.id = id.value_or(kLowestId), .text = std::string(text)};
    const auto matches = [&](const RscAliasEntry& entry) { return entry.text == text && (!id || entry.id == *id); };
    // Text and id lead the order of this set, so the matches stand side by side and one test
    // serves for both run and match.
    return onlyMatch(byText_->lower_bound(probeFor(first)), byText_->end(), matches, matches);
}

RscAlias RscAliasTree::findUnnumbered(std::string_view text, i32 id) const {
    const RscAliasEntry wanted{.hash = rsc_hashName(text), .id = id, .text = std::string(text)};
    const auto found = bySequence_.find(probeFor(wanted));
    return found == end() ? nullptr : *found;
}

RscAlias rsc_addAliasToTable(RscAliasTree& tree, std::string_view text, i32 id, u32 sequence) {
    return tree.add({.hash = rsc_hashName(text), .sequence = sequence, .id = id, .text = std::string(text)});
}

Result<RscAlias> rsc_findAliasInfo(const RscAliasTree& tree, RscAliasKey key, std::optional<i32> id,
                                   std::string_view text) {
    // A key without a sequence number would take a walk over the whole tree, which the text index
    // saves.
    if (!text.empty() && key.sequence == 0) return tree.find(text, id);
    Result<RscAlias> found = tree.find(key, id);
    if (found && !text.empty() && (*found)->text != text) return QRXERR_RSCNOTFOUND;
    return found;
}

std::vector<u8> rsc_encodeAliasList(const RscAliasTree& tree) {
    // A list is in the order of hashes and, within one, of sequence numbers.
    std::vector<std::pair<u32, const RscAliasEntry*>> byHash;
    for (const RscAlias& alias : tree) byHash.emplace_back(alias->hash, alias.get());
    sort_quick(byHash, [](const auto& first, const auto& second) { return first.first < second.first; });

    ByteBuffer list;
    list.append(ListResource{sizeof(AliasWords) / sizeof(ul32), 0});
    ByteBuffer words;
    for (const auto& [hash, alias] : byHash) {
        words.clear();
        // Decoding refuses the sequence number 0, so the entries need numbers if the list is to be
        // read back.
        words.append(AliasWords{hash, alias->sequence, alias->id, static_cast<u32>(alias->extraWords.size())});
        words.appendBytes(bytesOfAll(alias->extraWords));
        rsc_listAppend(list, alias->text, words.view().records<ul32>());
    }
    return list.release();
}

QrxStatus rsc_decodeAliasList(RscAliasTree& tree, ByteView list) {
    std::vector<StoredAlias> aliases;
    const QrxStatus status = rsc_walkList(list, [&](const ListEntry& entry) {
        const std::optional<StoredAlias> alias = storedAliasOf(entry);
        if (!alias) return QRXERR_NOTRSCFILE;
        rsc_trace(RscTrace::AliasLists, "RSCID = 0x%08X, alias = (%s)\n", alias->words.id, alias->text);
        aliases.push_back(*alias);
        return QRX_SUCCESS;
    });
    // The tree has not been touched yet, so a damaged list enters nothing.
    if (status != QRX_SUCCESS) return status;

    // In the tree's own order, each goes in without a search.
    sort_quick(aliases,
               [](const auto& first, const auto& second) { return first.words.sequence < second.words.sequence; });
    for (const auto& [words, extra, text] : aliases) {
        tree.add({words.hash, words.sequence, words.id, {extra.begin(), extra.end()}, std::string(text)});
    }
    return QRX_SUCCESS;
}

}  // namespace qrx
