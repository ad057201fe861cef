#include "rsc/compress.h"

#include <algorithm>
#include <array>

#include "rsc/flush.h"
#include "rsc/library.h"
#include "tools/sort.h"

namespace qrx {

namespace {

constexpr size_t kCopyBufferSize = 8192;

void sortByOffset(std::vector<RscArea>& areas) {
    sort_quick(areas, [](const RscArea& first, const RscArea& second) { return first.offset < second.offset; });
}

Result<std::vector<RscStoredIndex>> readIndexes(RscFileRecord& file) {
    std::vector<RscStoredIndex> indexes;
    for (RscClassDesc& desc : file.classes) {
        if (desc.deleted) continue;
        auto records = rsc_readIndexRecords(file.stream, desc.indexOffset, desc.recordCount);
        if (!records) return records.status();
        indexes.push_back({&desc, std::move(*records)});
    }
    return indexes;
}

// The areas that are in use, in file order.
std::vector<RscArea> liveAreas(const RscFileRecord& file, const std::vector<RscStoredIndex>& indexes) {
    std::vector<RscArea> areas{{0, sizeof(RscFileHeader)}, file.typeTableArea()};
    for (const auto& [desc, records] : indexes) {
        areas.push_back(desc->indexArea());
        for (const RscIndexRecord& record : records) {
            if (!record.isDeleted()) areas.push_back({record.dataOffset, record.dataSize});
        }
    }
    sortByOffset(areas);
    return areas;
}

// The holes to remove, and where each offset is afterwards.
class HoleMap {
public:
    // Another writer may have let resources share their bytes. A hole that anything still reaches into is kept.
    HoleMap(std::vector<RscArea> holes, const std::vector<RscArea>& live, u32 fileLength) {
        sortByOffset(holes);
        auto area = live.begin();
        u64 takenUpTo = 0;
        for (const RscArea& hole : holes) {
            for (; area != live.end() && area->offset <= hole.offset; ++area) {
                takenUpTo = std::max(takenUpTo, area->end());
            }
            const bool reachedInto = hole.offset < takenUpTo || (area != live.end() && area->offset < hole.end());
            if (reachedInto || hole.end() > fileLength) continue;
            takenUpTo = hole.end();
            holes_.push_back(hole);
            sizeOfFirst_.push_back(sizeOfFirst_.back() + hole.size);
        }
    }

    std::span<const RscArea> all() const { return holes_; }

    std::span<const RscArea> below(u32 offset) const {
        return {holes_.begin(), std::partition_point(holes_.begin(), holes_.end(),
                                                     [&](const RscArea& hole) { return hole.offset < offset; })};
    }

    u32 moved(u32 offset) const { return offset - sizeOfFirst_[below(offset).size()]; }

private:
    std::vector<RscArea> holes_;
    std::vector<u32> sizeOfFirst_{0};  // of so many holes together
};

// Moves the stretch after each hole down, and cuts the file.
QrxStatus closeHoles(RscStream& stream, std::span<const RscArea> holes) {
    std::array<u8, kCopyBufferSize> buffer;
    u32 to = holes.front().offset;
    for (size_t index = 0; index < holes.size(); ++index) {
        const u32 end = index + 1 < holes.size() ? holes[index + 1].offset : stream.length();
        for (auto from = static_cast<u32>(holes[index].end()); from < end;) {
            const std::span<u8> piece = std::span(buffer).first(std::min<size_t>(buffer.size(), end - from));
            if (QrxStatus status = stream.readAt(from, piece)) return status;
            if (QrxStatus status = stream.writeAt(to, piece)) return status;
            from += static_cast<u32>(piece.size());
            to += static_cast<u32>(piece.size());
        }
    }
    return stream.resize(to);
}

// Tells how each hole moves the type's index and its resources, from the highest hole down.
void traceMoves(RscFileHandle handle, const RscStoredIndex& index, const HoleMap& map) {
    rsc_logDebugMsg("DBG10- compress           - rfHandle = %2d, typeId = 0x%08X\n", handle, index.desc->type);
    u32 shift = 0;
    for (auto hole = map.all().rbegin(); hole != map.all().rend(); ++hole) {
        rsc_logDebugMsg("DBG10- compress (cmp rec) - offset = %5d, size = %4d\n", hole->offset, hole->size);
        if (hole->offset >= index.desc->indexOffset) continue;
        shift += hole->size;
        rsc_logDebugMsg("DBG10- compress (tbl off) - offset = %5d\n", index.desc->indexOffset - shift);
        for (const RscIndexBlock& block : index.desc->index.blocks()) {
            rsc_logDebugMsg("DBG10- compress (rsc rng) - fileOffset=%5d, adjust=%d\n", block.offset - shift,
                            hole->size);
        }
    }
    for (const RscIndexRecord& record : index.records) {
        const std::span<const RscArea> below = map.below(record.dataOffset);
        u32 offset = record.dataOffset;
        for (auto hole = below.rbegin(); hole != below.rend(); ++hole) {
            offset -= hole->size;
            rsc_logDebugMsg("DBG10- compress (rsc dat) - rscId=%3d, fileOffset=%5d, adjust=%d\n", record.id, offset,
                            hole->size);
        }
    }
}

QrxStatus moveIndex(RscStream& stream, RscStoredIndex& index, const HoleMap& map) {
    bool changed = false;
    for (RscIndexRecord& record : index.records) {
        if (record.isDeleted()) continue;
        const u32 moved = map.moved(record.dataOffset);
        changed |= moved != record.dataOffset;
        record.dataOffset = moved;
    }
    RscClassDesc& desc = *index.desc;
    desc.indexOffset = map.moved(desc.indexOffset);
    desc.index.assign(desc.indexOffset, index.records);
    return changed ? stream.writeAt(desc.indexOffset, bytesOfAll(index.records)) : QRX_SUCCESS;
}

QrxStatus removeHoles(RscFileHandle handle, RscFileRecord& file) {
    Result<std::vector<RscStoredIndex>> indexes = readIndexes(file);
    if (!indexes) return indexes.status();
    const HoleMap map(std::exchange(file.holes, {}), liveAreas(file, *indexes), file.stream.length());
    if (map.all().empty()) return QRX_SUCCESS;

    if (QrxStatus status = closeHoles(file.stream, map.all())) return status;
    for (RscStoredIndex& index : *indexes) {
        if (rsc_isTracing(RscTrace::Compression)) traceMoves(handle, index, map);
        if (QrxStatus status = moveIndex(file.stream, index, map)) return status;
    }
    return rsc_writeTypeTable(handle, map.moved(file.header.typeTable.offset));
}

}  // namespace

QrxStatus rsc_addFreeSpace(RscFileHandle handle, u32 offset, u32 size) {
    RscFileRecord* file = rsc_fileOf(handle);
    if (!file) return QRXERR_BADHANDLE;
    file->addHole({offset, size});
    return QRX_SUCCESS;
}

Result<u32> rsc_compressFile(RscFileHandle handle) {
    if (QrxStatus status = rsc_flushFile(handle)) return status;
    RscFileRecord& file = *rsc_fileOf(handle);
    if (!file.holes.empty()) {
        if (QrxStatus status = removeHoles(handle, file)) return status;
    }
    return file.stream.length();
}

}  // namespace qrx
