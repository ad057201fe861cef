// The aliases of one resource type. Several resources may carry the same alias, and several texts have the same hash;
// the sequence number tells their entries apart.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/bytes.h"
#include "tools/result.h"

namespace qrx {

struct RscAliasEntry {
    u32 hash = 0;
    u32 sequence = 0;  // from 1; 0 in an entry made from a version 4 record
    i32 id = 0;
    std::vector<ul32> extraWords;  // kept for whoever wrote them
    std::string text;
};

// Shared between the tree and the index entries. Null: no alias.
using RscAlias = std::shared_ptr<const RscAliasEntry>;

struct RscAliasKey {
    u32 hash = 0;
    u32 sequence = 0;  // 0 matches every entry of the hash, which takes a walk over all of them

    bool matches(const RscAliasEntry& entry) const {
        return entry.hash == hash && (sequence == 0 || entry.sequence == sequence);
    }
};

class RscAliasTree {
    struct BySequence {
        bool operator()(const RscAlias& first, const RscAlias& second) const;
    };
    struct ByText {
        bool operator()(const RscAlias& first, const RscAlias& second) const;
    };

public:
    bool empty() const { return bySequence_.empty(); }
    size_t size() const { return bySequence_.size(); }

    // In the order of their sequence numbers.
    auto begin() const { return bySequence_.begin(); }
    auto end() const { return bySequence_.end(); }

    // One more than the highest number so far.
    u32 nextSequence() const { return nextSequence_; }

    RscAlias add(RscAliasEntry entry);
    void remove(const RscAlias& alias);

    // The one entry that matches: else QRXERR_RSCNOTFOUND, or QRXERR_AMBIGUOUSALIAS when there are several.
    Result<RscAlias> find(RscAliasKey key, std::optional<i32> id) const;
    Result<RscAlias> find(std::string_view text, std::optional<i32> id) const;

    // The first entry without a number that has this text and id; null when there is none.
    RscAlias findUnnumbered(std::string_view text, i32 id) const;

    bool contains(std::string_view text) const { return find(text, std::nullopt).status() != QRXERR_RSCNOTFOUND; }

private:
    std::multiset<RscAlias, BySequence> bySequence_;
    mutable std::optional<std::multiset<RscAlias, ByText>> byText_;  // made by the first search for a text
    u32 nextSequence_ = 1;
};

// Enters an alias of the resource `id`, under the hash of its text.
RscAlias rsc_addAliasToTable(RscAliasTree& tree, std::string_view text, i32 id, u32 sequence);

// The one entry with that key, that id if one is given, and that text if one is given.
Result<RscAlias> rsc_findAliasInfo(const RscAliasTree& tree, RscAliasKey key, std::optional<i32> id = std::nullopt,
                                   std::string_view text = {});

inline void rsc_removeAlias(RscAliasTree& tree, const RscAlias& alias) { tree.remove(alias); }
inline RscAliasEntry rsc_copyAliasEntry(const RscAlias& alias) { return *alias; }

// The tree as an alias list resource, in the native layout.
std::vector<u8> rsc_encodeAliasList(const RscAliasTree& tree);

// Enters the aliases of a list resource. QRXERR_NOTRSCFILE when it is damaged.
QrxStatus rsc_decodeAliasList(RscAliasTree& tree, ByteView list);

}  // namespace qrx
