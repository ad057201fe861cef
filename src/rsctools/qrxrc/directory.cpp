/*
 * Builds the index of a resource file in memory and writes it out behind the data. `addType` opens
 * a list for each type, `addTypeEntry` fills it as data is written, and then the lists are sorted,
 * stored and followed by the type table. The alias lists come last, because the file is opened
 * anew by path for them. The table's alias form decides how the alias field of a record is read,
 * so it must not change once records exist.
 */
#include "rsctools/qrxrc/directory.h"

#include <algorithm>

#include "rsc/change.h"
#include "rsc/files.h"
#include "tools/sort.h"
#include "tools/tool.h"
#include "tools/tool_msg.h"

namespace qrx::rc {

namespace {

// In list form the text goes into the type's own tree, and the record keeps only hash, sequence
// and length. An empty alias is stored as empty text in both forms, which `aliasOf` counts on
// reading back as a reference of length 0.
RscAliasField makeAliasField(AliasForm form, ListedType& type, i32 id, std::string_view alias) {
    if (alias.empty() || form == AliasForm::InRecord) return RscAliasField::ofText(alias);
    const RscAlias entry = rsc_addAliasToTable(type.aliases, alias, id, type.aliases.nextSequence());
    return RscAliasField::ofReference(entry->hash, entry->sequence, alias.size());
}

// None for a record without an alias, where the form can tell that from an empty one.
std::optional<std::string_view> aliasOf(AliasForm form, const ListedType& type, const RscIndexRecord& record) {
    if (form == AliasForm::InRecord) return record.alias.text();
    const RscAliasReference reference = record.alias.reference();
    if (reference.length == 0) return std::nullopt;
    // The result is used unchecked: the reference was made by `makeAliasField` from this same
    // type's tree, so it has to be looked up there.
    return (*rsc_findAliasInfo(type.aliases, {reference.hash, reference.sequence}))->text;
}

// Orders by id, then in list form by the hash of the alias. An index that is in order already is
// not touched, so equal records in it keep their places.
void sortIndex(AliasForm form, std::vector<RscIndexRecord>& records) {
    const auto before = [form](const RscIndexRecord& first, const RscIndexRecord& second) {
        if (first.id != second.id) return first.id < second.id;
        return form == AliasForm::InList && first.alias.reference().hash < second.alias.reference().hash;
    };
    if (!std::is_sorted(records.begin(), records.end(), before)) sort_quick(records, before);
}

// Compares neighbours only and so needs a sorted index. Three records with the same id and alias
// give two messages.
void reportDuplicates(AliasForm form, const ListedType& type) {
    const auto [c1, c2, c3, c4] = fourCC_characters(type.id);
    for (size_t count = type.records.size(); count > 1; --count) {
        const RscIndexRecord& record = type.records[count - 1];
        const RscIndexRecord& neighbour = type.records[count - 2];
        if (record.id != neighbour.id) continue;
        const std::optional<std::string_view> alias = aliasOf(form, type, record);
        if (alias != aliasOf(form, type, neighbour)) continue;
        toolMsg_printErr("### Duplicate-> TypeId ('%c%c%c%c'), RscId (%ld, 0x%08X), alias=(%s) \n", c1, c2, c3, c4,
                         record.id, record.id, alias.value_or("NULL"));
    }
}

void requireListsWritten(QrxStatus status) {
    if (status != QRX_SUCCESS) tool_fatalAtLine(text_format("unable to write the alias lists (error %d).", status));
}

}  // namespace

// The map slot is taken by reference, so filling it also registers the new type. A deque does not
// move its elements when it grows at the end, which keeps the pointers in `byId` and the
// references handed out valid.
ListedType& addType(TypeListTable& table, u32 id) {
    ListedType*& type = table.byId[id];
    if (!type) {
        type = &table.types.emplace_back(ListedType{id});
    } else if (id != kDataDefType) {
        tool_fatalAtLine("duplicate Type Identifier. Check \"resourceclass\".");
    }
    return *type;
}

// The end of the extent is exclusive: data from 64 to 80 is stored as offset 64 and size 16.
void addTypeEntry(const TypeListTable& table, ListedType& type, i32 id, Extent data, std::string_view alias) {
    type.records.push_back({
        .flags = 0,
        .id = id,
        .dataOffset = static_cast<u32>(data.start),
        .dataSize = static_cast<u32>(data.end - data.start),
        .alias = makeAliasField(table.aliasForm, type, id, alias),
    });
}

// Only the records within a type are sorted; the types keep the order of their first use.
void resDef_sortDirectory(TypeListTable& table) {
    for (ListedType& type : table.types) {
        sortIndex(table.aliasForm, type.records);
        reportDuplicates(table.aliasForm, type);
    }
}

// Each type's index offset is the position just before its records go out, so the entries can be
// stored only after all the indexes. A type without records still gets an entry, with a count of
// 0.
RscTablePlace resDef_writeDirectory(const TypeListTable& table, ResourceOutput& output) {
    std::vector<RscClassEntry> entries;
    for (const ListedType& type : table.types) {
        entries.push_back({
            .flags = 0,
            .type = type.id,
            .recordCount = static_cast<u32>(type.records.size()),
            .indexOffset = static_cast<u32>(output.position()),
        });
        for (const RscIndexRecord& record : type.records) output.append(bytesOf(record));
    }
    const RscTablePlace place{static_cast<u32>(output.position()), static_cast<u32>(entries.size())};
    output.append(bytesOfAll(entries));
    return place;
}

void resDef_writeAliasLists(const TypeListTable& table, std::string_view path) {
    const auto hasAliases = [](const ListedType& type) { return !type.aliases.empty(); };
    // Where no type has a list, as when the records hold the aliases, the file is not opened
    // again.
    if (std::none_of(table.types.begin(), table.types.end(), hasAliases)) return;

    const Result<RscFileHandle> opened = rsc_openPath(path, kRscWrite);
    OpenRscFile file(opened);
    requireListsWritten(opened.status());
    for (const ListedType& type : table.types) {
        if (hasAliases(type)) requireListsWritten(rsc_flushAliasList(file.handle(), type.id, type.aliases));
    }
    // Closed by hand because a destructor could not hand back the status of a failing close.
    requireListsWritten(file.close());
}

}  // namespace qrx::rc
