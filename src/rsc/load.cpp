/*
 * Keeps one shared copy of each loaded resource. A load first finds the index entry, then looks in
 * the registry under its file, type, id and alias: a hit only adds a user, while a miss reads and
 * converts the bytes and enters them. The registry consists of two maps, one by that key and one
 * by data address, and they must change together. Releasing takes users out, and the entry goes
 * with the last of them.
 */
#include "rsc/load.h"

#include <algorithm>

#include "rsc/library.h"

namespace qrx {

namespace {

RscLoadedEntry* findLoaded(const RscFound& found, u32 type) {
    auto& loaded = rsc_library().loaded;
    // The key comes from the entry that was found, not from the request, so a load without alias
    // shares the copy of one that named the entry's alias.
    const auto at = loaded.find(rsc_loadedKeyOf(*rsc_fileOf(found.handle), type, found.entry));
    return at == loaded.end() ? nullptr : &at->second;
}

QrxStatus whyNotFound(RscFileHandle handle, u32 type) {
    if (handle == kAnyRscFile) return QRXERR_RSCFILENOTFOUND;
    // This must come before the search for the type, which answers null for a bad handle as well.
    if (!rsc_slotOf(handle)) return QRXERR_BADHANDLE;
    return rsc_findClass(handle, type) ? QRXERR_RSCNOTFOUND : QRXERR_TYPENOTFOUND;
}

Result<RscData> load(RscFileHandle handle, const RscKey& key, const RscOwner& owner) {
    const std::optional<RscFound> found = rsc_findEntry(handle, key, owner);
    if (!found) return whyNotFound(handle, key.type);
    if (RscLoadedEntry* shared = findLoaded(*found, key.type)) {
        // The user is the handle on whose file the entry was found, since `handle` may be
        // kAnyRscFile, which leads to no file when the use is released.
        shared->users.push_back(found->handle);
        return shared->data.view();
    }

    // Read before anything is entered, so a failure leaves no trace in the registry.
    Result<RscBlock> data = rsc_readResource(found->handle, key.type, found->entry);
    if (!data) return data.status();
    RscLibrary& library = rsc_library();
    RscLoadedEntry& loaded = library.loaded[rsc_loadedKeyOf(*rsc_fileOf(found->handle), key.type, found->entry)];
    loaded = {std::move(*data), {found->handle}, key.type, found->entry};
    // The pointer stays good while other resources come and go, because a map does not move its
    // elements.
    library.loadedByData[loaded.data.data()] = &loaded;
    rsc_trace(RscTrace::Loads, "DBG5 - load               - fH = %3d, t = 0x%08X, id = %d, alias = (%s)\n",
              found->handle, key.type, found->entry.id, rsc_traceAlias(key.alias));
    return loaded.data.view();
}

// Follows the removal of one or more users, of which `firstUser` was the first.
void afterRelease(RscLoadedEntry& loaded, RscFileHandle firstUser) {
    rsc_trace(RscTrace::Frees, "DBG6 - free               - fH = %3d, t = 0x%08X, id = %d, remaining = %d\n", firstUser,
              loaded.type, loaded.stored.id, loaded.users.size());
    if (!loaded.users.empty()) return;
    RscLibrary& library = rsc_library();
    // The address has to go first, as the next line destroys `loaded`. The user list is empty by
    // now, so the file is reached through `firstUser`, whose handle must still be open.
    library.loadedByData.erase(loaded.data.data());
    library.loaded.erase(rsc_loadedKeyOf(*rsc_fileOf(firstUser), loaded.type, loaded.stored));
}

}  // namespace

Result<RscBlock> rsc_readResource(RscFileHandle handle, u32 type, const RscIndexEntry& entry) {
    const Result<RscConversion> conversion = rsc_getConversion(handle, type);
    if (!conversion) return conversion.status();
    // No entry can be larger than its file, so a wrong size is refused before memory is asked for.
    if (entry.dataSize > rsc_getFileSize(handle)) return QRXERR_NOTRSCFILE;
    std::optional<RscBlock> stored = rsc_memAlloc(entry.dataSize);
    if (!stored) return QRXERR_INSFMEMORY;
    if (entry.dataSize > 0 && rsc_readCached(stored->view(), handle, entry.dataOffset)) return QRXERR_NOTRSCFILE;

    // Without a program the stored bytes are answered as they are. A program that works in place
    // gets the same view as source and target; any other answers a new block, and `stored` is
    // dropped.
    if (const ConversionProgram* program = conversion->get()) {
        if (!program->inPlace) return dataDef_convert(ConversionDirection::Load, stored->view(), *program);
        const ConversionContext inPlace{ConversionDirection::Load, stored->view(), stored->view()};
        if (QrxStatus status = dataDef_run(inPlace, *program).status()) return status;
    }
    return std::move(*stored);
}

Result<RscData> rsc_loadEx(RscFileHandle handle, u32 type, i32 id, std::string_view alias, const RscOwner& owner) {
    return rsc_noteFailure(load(handle, {type, id, alias}, owner));
}

QrxStatus rsc_free(RscData data) {
    RscLoadedEntry* loaded = rsc_entryOfData(data);
    if (!loaded) return QRXERR_NOTLOADED;
    std::vector<RscFileHandle>& users = loaded->users;
    const RscFileHandle firstUser = users.front();
    // Swapping with the last user takes out exactly one use, but changes the order: if 3 acts
    // among 3, 5, 7, what remains is 7, 5, and 7 is now the first user.
    std::iter_swap(std::find(users.begin(), users.end(), rsc_actingHandleOf(*loaded)), users.end() - 1);
    users.pop_back();
    afterRelease(*loaded, firstUser);
    return QRX_SUCCESS;
}

void rsc_freeHandleResources(RscFileHandle handle) {
    auto& registry = rsc_library().loaded;
    for (auto next = registry.begin(); next != registry.end();) {
        // The iterator moves on first, because afterRelease may erase this entry.
        RscLoadedEntry& loaded = (next++)->second;
        const RscFileHandle firstUser = loaded.users.front();
        // This takes out each use of the handle, two if it loaded the resource twice. It must run
        // while the handle is open, since afterRelease may need its file.
        if (std::erase(loaded.users, handle) > 0) afterRelease(loaded, firstUser);
    }
}

RscLoadedEntry* rsc_findLoaded(RscFileHandle handle, u32 type, i32 id, std::string_view alias) {
    const std::optional<RscFound> found = rsc_findEntry(handle, {type, id, alias});
    return found ? findLoaded(*found, type) : nullptr;
}

RscLoadedEntry* rsc_entryOfData(RscData data) {
    const auto& byData = rsc_library().loadedByData;
    // Only the start address counts, so the size of the view that is passed in does not matter.
    const auto found = byData.find(data.data());
    return found == byData.end() ? nullptr : found->second;
}

RscFileHandle rsc_ownerHandleOf(const RscLoadedEntry& loaded, const RscOwner& owner) {
    for (const RscFileHandle user : loaded.users) {
        // Users must have a slot in use, so the uses of a handle have to be freed before its slot
        // is.
        if (rsc_slotOf(user)->owner == &owner) return user;
    }
    return kAnyRscFile;
}

RscFileHandle rsc_actingHandleOf(const RscLoadedEntry& loaded) {
    const RscFileHandle own = rsc_ownerHandleOf(loaded, rsc_getDefaultOwner());
    return own != kAnyRscFile ? own : loaded.users.front();
}

Result<RscUsage> rsc_loadedUsage(RscFileHandle handle) {
    const RscFileRecord* file = rsc_fileOf(handle);
    if (!file) return QRXERR_RSCFILENOTFOUND;
    const auto& loaded = rsc_library().loaded;
    return RscUsage{file->stream.path(), loaded.size(), loaded.empty() ? 0 : loaded.rbegin()->second.data.size()};
}

RscLoadedKey rsc_loadedKeyOf(const RscFileRecord& file, u32 type, const RscIndexEntry& entry) {
    return {file.stream.id(), type, entry.id, std::string(rsc_aliasOfEntry(entry))};
}

void rsc_renameLoaded(const RscFileRecord& file, u32 type, const RscIndexEntry& old, const RscAlias& alias) {
    auto& registry = rsc_library().loaded;
    // Taking the node out changes the key without moving the entry, so the pointer in
    // `loadedByData` and the address of the data stay good. The new key must not be in use, or the
    // node would not be inserted.
    auto node = registry.extract(rsc_loadedKeyOf(file, type, old));
    if (node.empty()) return;
    // The alias is set first because the new key is made from `stored`.
    node.mapped().stored.alias = alias;
    node.key() = rsc_loadedKeyOf(file, type, node.mapped().stored);
    registry.insert(std::move(node));
}

bool rsc_resizeLoaded(RscLoadedEntry& loaded, size_t size) {
    auto& byData = rsc_library().loadedByData;
    // Resizing may move the block, so the old address is taken out beforehand. The entry is
    // registered again even after a failure, under the address that the block then has.
    byData.erase(loaded.data.data());
    const bool resized = rsc_memRealloc(loaded.data, size);
    byData[loaded.data.data()] = &loaded;
    return resized;
}

bool rsc_isIdLoaded(const RscFileRecord& file, u32 type, i32 id) {
    const auto& registry = rsc_library().loaded;
    // The key has no alias, which sorts before any other, so this lands on the first entry of the
    // id if there is one: with id 7 loaded as "a" and "b", on "a". Otherwise it lands on a later
    // key or the end, which the comparison rules out.
    const auto first = registry.lower_bound({file.stream.id(), type, id});
    return first != registry.end() && first->first.file == file.stream.id() && first->first.type == type &&
           first->first.id == id;
}

}  // namespace qrx
