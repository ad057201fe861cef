#include "rsc/index.h"

#include <algorithm>
#include <limits>

#include "rsc/library.h"

namespace qrx {

namespace {

constexpr size_t kRecordsPerBlock = 127;

bool isLive(const RscIndexRecord& record) { return !record.isDeleted(); }
bool isLiveEntry(const RscIndexEntry& entry) { return !entry.deleted; }

// How many of the records make the next block. No id is split between two.
size_t nextBlockLength(std::span<const RscIndexRecord> records) {
    size_t length = std::min(records.size(), kRecordsPerBlock);
    while (length < records.size() && records[length].id == records[length - 1].id) ++length;
    return length;
}

void unload(RscIndexBlock& block) {
    block.entries.clear();
    block.byPosition.clear();
    block.byPosition.shrink_to_fit();
    block.loaded = false;
}

void keepClean(RscIndexBlock& block) {
    std::deque<RscIndexBlock*>& clean = rsc_library().cleanBlocks;
    if (clean.size() == kMaxCleanBlocks) {
        unload(*clean.front());
        clean.pop_front();
    }
    clean.push_back(&block);
}

RscEntryKey liveKey(i32 id, std::string_view alias) { return {id, false, !alias.empty(), rsc_hashName(alias), alias}; }

}  // namespace

RscIndex::RscIndex(RscStream& stream, RscAliasForm form) : stream_(stream), form_(form) { assign(0, {}); }

void RscIndex::assign(u32 offset, std::span<const RscIndexRecord> records) {
    unloadAll();
    blocks_.clear();
    positionEnds_.clear();
    liveCount_ = 0;
    do {
        const std::span<const RscIndexRecord> own = records.first(nextBlockLength(records));
        records = records.subspan(own.size());
        blocks_.push_back({.highestId = records.empty() ? std::numeric_limits<i32>::max() : own.back().id.get(),
                           .offset = offset,
                           .recordCount = static_cast<u32>(own.size()),
                           .liveCount = static_cast<u32>(std::count_if(own.begin(), own.end(), isLive))});
        liveCount_ += blocks_.back().liveCount;
        offset += static_cast<u32>(own.size_bytes());
    } while (!records.empty());
}

void RscIndex::clear() {
    assign(0, {});
    aliases_ = {};
}

std::string_view RscIndex::storable(std::string_view alias) const {
    alias = alias.substr(0, alias.find('\0'));
    return form_ == RscAliasForm::InRecord ? alias.substr(0, sizeof(RscAliasField)) : alias;
}

const RscIndexEntry* RscIndex::find(i32 id, std::string_view alias) {
    const RscEntryKey key = liveKey(id, storable(alias));
    const RscIndexEntry* entry = firstFrom(key);
    return entry && RscEntryOrder::keyOf(*entry) == key ? entry : nullptr;
}

const RscIndexEntry* RscIndex::findById(i32 id) { return firstFrom({id}); }

// The first entry of the key's id that is not before the key.
const RscIndexEntry* RscIndex::firstFrom(const RscEntryKey& key) {
    RscIndexBlock& block = blockOf(key.id);
    if (load(block) != QRX_SUCCESS) return nullptr;
    const auto found = block.entries.lower_bound(key);
    return found != block.entries.end() && found->id == key.id ? &*found : nullptr;
}

RscAlias RscIndex::onlyAliasOf(i32 id, std::optional<RscAliasKey> key) {
    RscIndexBlock& block = blockOf(id);
    if (load(block) != QRX_SUCCESS) return nullptr;
    RscAlias found;
    auto at = block.entries.lower_bound(RscEntryKey{.id = id, .hasAlias = true, .aliasHash = key ? key->hash : 0});
    for (; at != block.entries.end() && at->id == id && at->alias; ++at) {
        if (key && at->alias->hash != key->hash) break;
        if (key && !key->matches(*at->alias)) continue;
        if (found) return nullptr;
        found = at->alias;
    }
    return found;
}

const RscIndexEntry* RscIndex::nth(u32 position) {
    if (position >= liveCount_) return nullptr;
    if (positionEnds_.empty()) {
        u32 end = 0;
        for (const RscIndexBlock& block : blocks_) positionEnds_.push_back(end += block.liveCount);
    }
    const auto end = std::upper_bound(positionEnds_.begin(), positionEnds_.end(), position);
    RscIndexBlock& block = blocks_[static_cast<size_t>(end - positionEnds_.begin())];
    if (load(block) != QRX_SUCCESS) return nullptr;
    const u32 inBlock = position - (*end - block.liveCount);
    for (auto& counted = block.byPosition; counted.size() <= inBlock;) {
        const auto next = counted.empty() ? block.entries.begin() : std::next(counted.back());
        counted.push_back(std::find_if(next, block.entries.end(), isLiveEntry));
    }
    return &*block.byPosition[inBlock];
}

const RscIndexEntry* RscIndex::last() {
    const auto block =
        std::find_if(blocks_.rbegin(), blocks_.rend(), [](const RscIndexBlock& each) { return each.liveCount > 0; });
    if (block == blocks_.rend() || load(*block) != QRX_SUCCESS) return nullptr;
    return &*std::find_if(block->entries.rbegin(), block->entries.rend(), isLiveEntry);
}

QrxStatus RscIndex::insert(i32 id, std::string_view alias, u32 dataOffset, u32 dataSize) {
    RscIndexBlock& block = blockOf(id);
    if (QrxStatus status = load(block)) return status;
    noteChange(block);

    RscIndexEntry entry{id, dataOffset, dataSize};
    alias = storable(alias);
    if (!alias.empty()) {
        entry.alias =
            rsc_addAliasToTable(aliases_, alias, id, form_ == RscAliasForm::InList ? aliases_.nextSequence() : 0);
    }
    block.entries.insert(block.entries.end(), std::move(entry));
    ++block.liveCount;
    ++liveCount_;
    return QRX_SUCCESS;
}

RscIndexEntry RscIndex::erase(const RscIndexEntry& entry) {
    RscIndexEntry erased = extract(entry);
    if (erased.alias) rsc_removeAlias(aliases_, erased.alias);
    --blockOf(erased.id).liveCount;
    --liveCount_;
    return erased;
}

void RscIndex::relocate(const RscIndexEntry& entry, u32 dataOffset, u32 dataSize) {
    RscIndexEntry moved = extract(entry);
    moved.dataOffset = dataOffset;
    moved.dataSize = dataSize;

    // Before any twin, where it was: a search answers the first.
    auto& entries = blockOf(moved.id).entries;
    entries.insert(entries.lower_bound(moved), moved);
}

RscIndexEntry RscIndex::extract(const RscIndexEntry& entry) {
    RscIndexBlock& block = blockOf(entry.id);
    noteChange(block);
    return std::move(block.entries.extract(block.entries.lower_bound(entry)).value());
}

RscIndexEntry RscIndex::entryOf(const RscIndexRecord& record) const {
    return {record.id, record.dataOffset, record.dataSize, record.isDeleted(), aliasOf(record)};
}

RscAlias RscIndex::aliasOf(const RscIndexRecord& record) const {
    if (record.isDeleted() || aliases_.empty()) return nullptr;
    if (form_ == RscAliasForm::InRecord) {
        return record.alias.text().empty() ? nullptr : aliases_.findUnnumbered(record.alias.text(), record.id);
    }
    const RscAliasReference reference = record.alias.reference();
    if (reference.length == 0 || reference.sequence == 0) return nullptr;
    const Result<RscAlias> found = aliases_.find({reference.hash, reference.sequence}, record.id.get());
    return found ? *found : nullptr;
}

RscIndexRecord RscIndex::recordOf(const RscIndexEntry& entry) const {
    RscIndexRecord record{0, entry.id, entry.dataOffset, entry.dataSize};
    if (const RscAlias& alias = entry.alias) {
        record.alias = form_ == RscAliasForm::InRecord
                           ? RscAliasField::ofText(alias->text)
                           : RscAliasField::ofReference(alias->hash, alias->sequence, alias->text.size());
    }
    return record;
}

RscIndexBlock& RscIndex::blockOf(i32 id) {
    return *std::partition_point(blocks_.begin(), blocks_.end(),
                                 [&](const RscIndexBlock& block) { return block.highestId < id; });
}

QrxStatus RscIndex::load(RscIndexBlock& block) {
    if (block.loaded) return QRX_SUCCESS;
    const Result<std::vector<RscIndexRecord>> records = rsc_readIndexRecords(stream_, block.offset, block.recordCount);
    if (!records) return records.status();

    // Another process may have rewritten the file since it was opened.
    const auto belongs = [&](const RscIndexRecord& record) { return &blockOf(record.id) == &block; };
    if (std::count_if(records->begin(), records->end(), isLive) != block.liveCount ||
        !std::all_of(records->begin(), records->end(), belongs)) {
        return QRXERR_NOTRSCFILE;
    }

    for (const RscIndexRecord& record : *records) block.entries.insert(block.entries.end(), entryOf(record));
    block.loaded = true;
    if (block.recordCount > 0) keepClean(block);
    return QRX_SUCCESS;
}

void RscIndex::noteChange(RscIndexBlock& block) {
    if (!block.changed) std::erase(rsc_library().cleanBlocks, &block);
    block.changed = true;
    block.byPosition.clear();
    positionEnds_.clear();
}

void RscIndex::unloadAll() {
    for (RscIndexBlock& block : blocks_) {
        if (block.loaded) std::erase(rsc_library().cleanBlocks, &block);
        unload(block);
    }
}

Result<std::vector<RscIndexRecord>> rsc_readIndexRecords(RscStream& stream, u32 offset, u32 count) {
    if (count == 0) return std::vector<RscIndexRecord>();
    const u64 size = u64{count} * sizeof(RscIndexRecord);
    if (offset + size > stream.length()) return QRX_FAILED;
    std::vector<RscIndexRecord> records(count);
    if (QrxStatus status = stream.readAt(offset, {reinterpret_cast<u8*>(records.data()), size})) return status;
    return records;
}

Result<std::vector<RscIndexRecord>> rsc_readIndexRecords(RscFileHandle handle, u32 offset, u32 count) {
    if (handle == kAnyRscFile || offset == 0 || count == 0) return QRXERR_BADARG;
    RscFileRecord* file = rsc_fileOf(handle);
    return file ? rsc_readIndexRecords(file->stream, offset, count) : QRXERR_BADHANDLE;
}

QrxStatus rsc_writeIndexRecords(RscFileHandle handle, u32 offset, std::span<const RscIndexRecord> records) {
    if (handle == kAnyRscFile || offset == 0 || records.empty()) return QRXERR_BADARG;
    return rsc_writeAt(bytesOfAll(records), handle, offset);
}

}  // namespace qrx
