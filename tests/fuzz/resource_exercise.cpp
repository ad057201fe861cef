/*
 * Walks a resource file's classes and gives each entry to the library's reading calls, then to one
 * changing call. The class map is taken once, before the first change, and guides the whole walk.
 * Results of single calls are dropped, so only opening, mapping and closing decide the answer.
 */
#include "fuzz/resource_exercise.h"

#include "rsc/change.h"
#include "rsc/files.h"
#include "rsc/list_segments.h"
#include "rsc/mbcs_text.h"
#include "rsc/query.h"
#include "rsc/string_list.h"

namespace qrx::test {

namespace {

// Any answer will do: the sanitizers are the judges.
void ignore(const auto&) {}

void query(RscFileHandle file, u32 type) {
    for (int item = 0; item <= static_cast<int>(RscQueryItem::Types); ++item) {
        ignore(rsc_queryClass(file, type, RscQueryItem{item}, 1));
    }
}

void read(RscFileHandle file, u32 type, const RscIndexEntry& entry) {
    ignore(rsc_getAliasById(file, type, entry.id));
    ignore(rsc_getRscIdByAlias(file, type, rsc_aliasOfEntry(entry)));
    ignore(rsc_loadListSegment(file, type, entry.id, 1));
    ignore(strList_loadResource(file, entry.id, type));
    if (const Result<RscBlock> data = rsc_readResource(file, type, entry)) {
        // Bytes that pass as character set tables also serve as the text to convert.
        if (const std::optional<CharSet> set = mbcs_buildTables(data->view())) {
            ignore(mbcs_toCodes16(*set, data->view().chars(), data->size()));
        }
    }
}

void grow(RscFileHandle file, u32 type, const RscIndexEntry& entry) {
    const Result<RscData> loaded = rsc_loadByAlias(file, type, entry.id, rsc_aliasOfEntry(entry));
    if (!loaded) return;
    const Result<RscData> grown = rsc_resize(*loaded, loaded->size() + 1);
    if (grown) ignore(rsc_write(*grown));
    // A resize that works yields the handle to free in place of the loaded one, so just one of the
    // two is freed.
    ignore(rsc_free(grown ? *grown : *loaded));
}

void change(RscFileHandle file, u32 type, const RscIndexEntry& entry, size_t turn) {
    switch (turn % 3) {
    case 0: return grow(file, type, entry);
    case 1: return ignore(rsc_changeAlias(file, type, entry.id, std::to_string(turn)));
    default: return ignore(rsc_deleteByAlias(file, type, entry.id, rsc_aliasOfEntry(entry)));
    }
}

}  // namespace

bool exerciseResourceFile(const std::string& path) {
    OpenRscFile file(rsc_openPath(path, kRscWrite));
    const Result<RscClassMap> map = rsc_getClassMap(file.handle());
    if (!map) return false;

    size_t turn = 0;
    for (const RscMappedClass& mapped : map->classes) {
        for (const RscIndexEntry& entry : mapped.entries) {
            read(file.handle(), mapped.type, entry);
            // The turn counts changed entries across classes, so three classes of one entry each
            // get a growth, a rename to "1" and a deletion. Alias lists are read but not handed to
            // change.
            if (mapped.type != kAliasListType) change(file.handle(), mapped.type, entry, turn++);
        }
        query(file.handle(), mapped.type);
    }
    return file.close() == QRX_SUCCESS;
}

}  // namespace qrx::test
