/*
 * Holds the one library object and the small lookups through which other sources reach it. A
 * handle is an index into the slot table, its slot leads to the file record that all handles on
 * the file share, and the record leads to its types. A lookup answers null as soon as one of these
 * steps fails.
 */
#include "rsc/library.h"

#include <set>

#include "tools/numbers.h"

namespace qrx {

QrxStatus qrxErrno = QRX_SUCCESS;

void RscFileRecord::addHole(RscArea area) {
    if (area.offset == 0 || area.size == 0) return;
    rsc_trace(RscTrace::Compression, "DBG10- compress (add rec) - fileOffset=%5d, size=%d\n", area.offset, area.size);
    holes.push_back(area);
}

void RscFileRecord::freeTypeTable() {
    // The area is worked out from the header's table, so it must be noted before the next line
    // empties that.
    addHole(typeTableArea());
    header.typeTable = {};
    typeTableDirty = true;
}

// Never destroyed: its records refer back to it as they go, and a file left open must not be flushed by an exit.
RscLibrary& rsc_library() {
    static RscLibrary* const library = new RscLibrary;
    return *library;
}

RscOwner& rsc_getDefaultOwner() { return rsc_library().defaultOwner; }

RscHandleSlot* rsc_slotOf(RscFileHandle handle) {
    std::deque<RscHandleSlot>& slots = rsc_library().slots;
    // The cast would turn a negative number into a huge index, which then fails the bounds test
    // like a handle past the end.
    const auto index = static_cast<size_t>(underlying(handle));
    return index < slots.size() && slots[index].file ? &slots[index] : nullptr;
}

RscFileRecord* rsc_fileOf(RscFileHandle handle) {
    const RscHandleSlot* slot = rsc_slotOf(handle);
    return slot ? slot->file.get() : nullptr;
}

RscClassDesc* rsc_findClass(RscFileHandle handle, u32 type) {
    const RscFileRecord* file = rsc_fileOf(handle);
    if (!file) return nullptr;
    const auto found = file->classesByType.find(type);
    return found == file->classesByType.end() ? nullptr : found->second;
}

RscClassDesc& rsc_addClass(RscFileRecord& file, u32 type) {
    // A deque leaves its elements in place when it grows at the end, so the pointers in
    // `classesByType` stay good. The type must be new to the file, since `emplace` would leave an
    // older entry in the map.
    RscClassDesc& added = file.classes.emplace_back(type, file.stream, file.aliasForm());
    file.classesByType.emplace(type, &added);
    return added;
}

bool rsc_isAddPending(const RscFileRecord& file) {
    const std::optional<RscPendingAdd>& pending = rsc_library().pendingAdd;
    // Records are compared and not handles, because an add through one handle concerns the others
    // on the same file too.
    return pending && rsc_fileOf(pending->handle) == &file;
}

std::vector<RscFileHandle> rsc_searchOrder(const RscOwner& owner) {
    std::vector<RscFileHandle> order = owner.firstSearched;
    order.insert(order.end(), owner.handles.begin(), owner.handles.end());
    return order;
}

RscStatistics rsc_getStatistics() {
    const RscLibrary& library = rsc_library();
    RscStatistics figures{.openStreams = library.openStreams,
                          .handleTableSize = library.slots.size(),
                          .loadedResources = library.loaded.size(),
                          .loadedIndexBlocks = library.cleanBlocks.size(),
                          .countedBytes = library.countedBytes,
                          .cacheSize = library.cache.size(),
                          .cacheBlocks = library.cache.capacity(),
                          .cacheBlocksInUse = library.cache.blocksInUse()};
    // A set, because slots can share a record: two handles on one file count as two handles in use
    // but one open file.
    std::set<const RscFileRecord*> files;
    for (const RscHandleSlot& slot : library.slots) {
        if (!slot.file) continue;
        ++figures.handlesInUse;
        files.insert(slot.file.get());
    }
    figures.openFiles = files.size();
    return figures;
}

}  // namespace qrx
