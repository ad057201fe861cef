// The index of one resource type, with its aliases.
//
// The index is cut into blocks of consecutive ids. A block's entries are read when a search first needs them; of the
// blocks that hold no changes, the library keeps only the last kMaxCleanBlocks that it read.
#pragma once

#include <optional>
#include <set>
#include <vector>

#include "rsc/alias_tree.h"
#include "rsc/format.h"
#include "rsc/search.h"
#include "rsc/stream.h"

namespace qrx {

constexpr size_t kMaxCleanBlocks = 80;

enum class RscAliasForm { InRecord, InList };

// Among the entries of one id, the one without alias comes first and deleted ones last.
struct RscEntryKey {
    i32 id;
    bool deleted = false;
    bool hasAlias = false;
    u32 aliasHash = 0;
    std::string_view alias;

    auto operator<=>(const RscEntryKey&) const = default;
};

struct RscEntryOrder {
    using is_transparent = void;

    static const RscEntryKey& keyOf(const RscEntryKey& key) { return key; }
    static RscEntryKey keyOf(const RscIndexEntry& entry) {
        return {entry.id, entry.deleted, entry.alias != nullptr, entry.alias ? entry.alias->hash : 0,
                rsc_aliasOfEntry(entry)};
    }

    bool operator()(const auto& first, const auto& second) const {
        return first.id != second.id ? first.id < second.id : keyOf(first) < keyOf(second);
    }
};

struct RscIndexBlock {
    using Entries = std::multiset<RscIndexEntry, RscEntryOrder>;

    i32 highestId = 0;  // its range begins after that of the block before
    u32 offset = 0;     // of its records in the file
    u32 recordCount = 0;
    u32 liveCount = 0;
    bool loaded = false;
    bool changed = false;
    Entries entries;
    std::vector<Entries::const_iterator> byPosition;  // the live entries, as far as they have been counted
};

// The entries that searches answer are valid until the library's next operation on any index. A search whose block
// cannot be read finds nothing.
class RscIndex {
public:
    RscIndex(RscStream& stream, RscAliasForm form);
    ~RscIndex() { unloadAll(); }
    RscIndex(const RscIndex&) = delete;
    RscIndex& operator=(const RscIndex&) = delete;

    // Makes this the index of the records that lie at `offset`. They are sorted by id, and their aliases are entered.
    void assign(u32 offset, std::span<const RscIndexRecord> records);

    // Forgets the records and the aliases.
    void clear();

    RscAliasTree& aliases() { return aliases_; }
    u32 liveCount() const { return liveCount_; }

    // An alias as this file can hold it.
    std::string_view storable(std::string_view alias) const;

    // The live entry with exactly this alias, or without one.
    const RscIndexEntry* find(i32 id, std::string_view alias);

    // The first entry of the id, which is a deleted one when it has no other.
    const RscIndexEntry* findById(i32 id);

    // The one alias that entries of the id have, or the one with that key. Null when there is none, or several.
    RscAlias onlyAliasOf(i32 id, std::optional<RscAliasKey> key);

    // Among the live entries.
    const RscIndexEntry* nth(u32 position);
    const RscIndexEntry* last();

    // Adds a live entry, and its alias under the next sequence number.
    QrxStatus insert(i32 id, std::string_view alias, u32 dataOffset, u32 dataSize);

    // These two take an entry that a search has just answered. `erase` takes its alias out too.
    RscIndexEntry erase(const RscIndexEntry& entry);
    void relocate(const RscIndexEntry& entry, u32 dataOffset, u32 dataSize);

    // Calls `visit` with each live entry, in order.
    template <typename Visit>
    QrxStatus forEach(Visit visit) {
        for (RscIndexBlock& block : blocks_) {
            if (QrxStatus status = load(block)) return status;
            for (const RscIndexEntry& entry : block.entries) {
                if (!entry.deleted) visit(entry);
            }
        }
        return QRX_SUCCESS;
    }

    const std::vector<RscIndexBlock>& blocks() const { return blocks_; }

    RscIndexEntry entryOf(const RscIndexRecord& record) const;
    RscIndexRecord recordOf(const RscIndexEntry& entry) const;

private:
    RscAlias aliasOf(const RscIndexRecord& record) const;
    RscIndexBlock& blockOf(i32 id);
    const RscIndexEntry* firstFrom(const RscEntryKey& key);
    QrxStatus load(RscIndexBlock& block);
    void noteChange(RscIndexBlock& block);
    RscIndexEntry extract(const RscIndexEntry& entry);
    void unloadAll();

    RscStream& stream_;
    RscAliasForm form_;
    RscAliasTree aliases_;
    std::vector<RscIndexBlock> blocks_;  // together they cover every id
    std::vector<u32> positionEnds_;      // the live entries up to the end of each block; made when first needed
    u32 liveCount_ = 0;
};

Result<std::vector<RscIndexRecord>> rsc_readIndexRecords(RscStream& stream, u32 offset, u32 count);

// For a caller that works on an index array itself. No handle, no offset or no records is QRXERR_BADARG.
Result<std::vector<RscIndexRecord>> rsc_readIndexRecords(RscFileHandle handle, u32 offset, u32 count);
QrxStatus rsc_writeIndexRecords(RscFileHandle handle, u32 offset, std::span<const RscIndexRecord> records);

}  // namespace qrx
