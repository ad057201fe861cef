#include "rsctools/qrxra/copy.h"

#include <algorithm>
#include <array>

#include "datafmt/data_format.h"
#include "rsc/change.h"
#include "rsc/definitions.h"
#include "tools/tool.h"
#include "tools/tool_msg.h"

namespace qrx::ra {

namespace {

constexpr size_t kRawBlockSize = 10000;

std::string typeText(u32 type) { return qrxra_formatCode(type, "0x%08X"); }
std::string idText(i32 id) { return qrxra_formatCode(static_cast<u32>(id), "%d"); }

// One resource on its way.
struct Resource {
    const Source& source;
    u32 type;
    const RscIndexEntry& entry;

    std::string_view alias() const { return rsc_aliasOfEntry(entry); }
    bool isIn(RscFileHandle file) const { return rsc_holds(file, type, entry.id, alias()); }
};

// Every such text takes the file, the type and the id, and may take the status.
void report(std::string_view format, const Resource& resource, QrxStatus status) {
    toolMsg_printErr(format, resource.source.name, typeText(resource.type), idText(resource.entry.id), status);
}

void startReport(const LibrarianState& state) {
    if (state.options.verbose) toolMsg_printErr("\t");
}

// The file's own definition of the type, in the native layout: the form in which its resources leave it.
std::optional<DataDef> nativeDefinition(RscFileHandle file, u32 type) {
    const std::optional<RscFound> found = rsc_findEntry(file, {kDataDefType, static_cast<i32>(type)});
    if (!found) return std::nullopt;
    const Result<RscBlock> resource = rsc_readResource(found->handle, kDataDefType, found->entry);
    if (!resource) return std::nullopt;
    const std::optional<DataDefView> items = dataDef_itemsOf(resource->view());
    return items ? std::optional(dataDef_bindFormat(*items, dataFmt_nativeProps())) : std::nullopt;
}

// The work file keeps the first definition of a type, and stores the resources of every later file by it. One that
// describes them otherwise must not be dropped unseen; one that differs only in its layout does them no harm.
void checkDefinition(const LibrarianState& state, const Source& source, u32 type) {
    const std::optional<DataDef> kept = nativeDefinition(state.work, type);
    const std::optional<DataDef> later = nativeDefinition(source.handle, type);
    if (!kept || !later || *kept == *later) return;
    startReport(state);
    toolMsg_printErr("### Warning: Differing data definition: File=(%s), \n\t\tTypeId=(%s)\n", source.name,
                     typeText(type));
}

void reportFailedAdd(LibrarianState& state, const Resource& resource, QrxStatus status) {
    if (status == QRX_FAILED) qrxra_failOutput(state.options);

    const bool duplicate = status == QRXERR_DUPLICATE;
    if (duplicate && resource.type == kDataDefType) {
        return checkDefinition(state, resource.source, static_cast<u32>(resource.entry.id));
    }

    startReport(state);
    if (duplicate) return report("### Warning: Duplicate: File=(%s), \n\t\tTypeId=(%s) RscId=(%s)\n", resource, status);
    state.incomplete = true;
    report(status == QRXERR_BADCACHESIZE ? "### Error: QRXERR_RSCERROR: File=(%s), \n\t\tTypeId=(%s), RscId=(%s)\n"
                                         : "### Error: File=(%s), \n\t\tType=(%s), RscId=(%s), status = (%d)\n",
           resource, status);
}

QrxStatus copyStoredBytes(const Resource& resource, RscStream& target) {
    std::array<u8, kRawBlockSize> block;
    for (u32 done = 0; done < resource.entry.dataSize;) {
        const MutableByteView piece = MutableByteView(block).clip(0, resource.entry.dataSize - done);
        if (rsc_readAt(piece, resource.source.handle, resource.entry.dataOffset + done)) return QRX_ERROR;
        if (QrxStatus status = target.append(piece)) return status;
        done += static_cast<u32>(piece.size());
    }
    return QRX_SUCCESS;
}

// An application keeps its bytes in every format.
QrxStatus qrxra_copyRaw(RscFileHandle work, const Resource& resource) {
    const Result<RscRawAdd> add = rsc_beginRawAdd(work, resource.type, resource.entry.id, resource.alias());
    if (!add) return add.status();
    const QrxStatus copied = copyStoredBytes(resource, *add->stream);
    const QrxStatus ended = rsc_endRawAdd();
    return copied != QRX_SUCCESS ? copied : ended;
}

QrxStatus addData(RscFileHandle work, const Resource& resource, ByteView data) {
    if (resource.alias().empty()) return rsc_add(work, resource.type, resource.entry.id, data);
    return rsc_addByAlias(work, resource.type, resource.entry.id, data, resource.alias());
}

// A definition must describe the layout of the file that holds it.
QrxStatus addDefinition(RscFileHandle work, const Resource& resource, ByteView data) {
    const Result<DataDef> bound = rsc_adaptDefinition(data, resource.source.handle, work);
    return bound ? addData(work, resource, dataDef_toResource(*bound)) : bound.status();
}

// Answers whether the resource went into the work file.
bool qrxra_copyResource(LibrarianState& state, const Resource& resource) {
    QrxStatus status = QRX_SUCCESS;
    if (resource.type == kApplicationType) {
        status = qrxra_copyRaw(state.work, resource);
    } else if (const Result<RscBlock> data = rsc_readResource(resource.source.handle, resource.type, resource.entry)) {
        status = (resource.type == kDataDefType ? addDefinition : addData)(state.work, resource, data->view());
    } else {
        state.incomplete = true;
        report("### Warning: Cannot load resource: File=(%s)\n\t\tTypeId=(%s) RscId=(%s)\n", resource, data.status());
        return false;
    }
    if (status != QRX_SUCCESS) reportFailedAdd(state, resource, status);
    return status == QRX_SUCCESS;
}

// Chosen before any is copied, so that a file's duplicates of its own resources are still reported.
std::vector<const RscIndexEntry*> wantedEntries(const LibrarianState& state, const Source& source,
                                                const RscMappedClass& mapped) {
    std::vector<const RscIndexEntry*> wanted;
    for (const RscIndexEntry& entry : mapped.entries) {
        if (entry.deleted || !source.selection.wantsId(entry.id)) continue;
        if (source.superseded == Superseded::PassOver && Resource{source, mapped.type, entry}.isIn(state.work)) {
            if (mapped.type == kDataDefType) checkDefinition(state, source, static_cast<u32>(entry.id));
            continue;
        }
        wanted.push_back(&entry);
    }
    return wanted;
}

// Answers how many resources were copied.
size_t qrxra_copyClass(LibrarianState& state, const Source& source, const RscMappedClass& mapped) {
    if (state.options.verbose) {
        toolMsg_printOut("    > resourceclass = (%s) ", typeText(mapped.type));
        toolMsg_printOut("- %4d resources\n", mapped.entries.size());
    }
    size_t copied = 0;
    for (const RscIndexEntry* entry : wantedEntries(state, source, mapped)) {
        if (qrxra_copyResource(state, {source, mapped.type, *entry})) ++copied;
    }
    if (state.options.verbose) toolMsg_printOut("    < numCopied = %d\n", copied);
    return copied;
}

// For a selection, which may leave out the definition of a type that it copies.
void bringDefinition(LibrarianState& state, const Source& source, u32 type) {
    if (rsc_holds(state.work, kDataDefType, static_cast<i32>(type), {})) return checkDefinition(state, source, type);
    if (QrxStatus status = rsc_addDataDefResource(state.work, type)) {
        const RscIndexEntry definition{.id = static_cast<i32>(type)};
        reportFailedAdd(state, {source, kDataDefType, definition}, status);
    }
}

}  // namespace

void qrxra_copyFile(LibrarianState& state, const Source& source) {
    const Result<RscClassMap> map = rsc_getClassMap(source.handle);
    if (!map) tool_fatal(text_format("Cannot open input file %s.\n", source.name));
    if (state.options.verbose) {
        const size_t count = map->classes.size();
        toolMsg_printOut("\nInput File (%s) contains %d resourceclass%s\n", source.name, count,
                         count > 1 ? "es." : ".");
        toolMsg_printOut("\tFile Format = (%s)\n", dataFmt_nameOf(map->platform));
    }

    // The library makes the alias lists anew, and definitions come last.
    const bool selective = source.selection.type || source.selection.id;
    const RscMappedClass* definitions = nullptr;
    for (const RscMappedClass& mapped : map->classes) {
        if (mapped.type == kAliasListType || !source.selection.wantsType(mapped.type)) continue;
        if (mapped.type == kDataDefType) {
            definitions = &mapped;
        } else if (qrxra_copyClass(state, source, mapped) > 0 && selective) {
            bringDefinition(state, source, mapped.type);
        }
    }
    if (definitions) qrxra_copyClass(state, source, *definitions);
}

void qrxra_failOutput(const Options& options) {
    toolMsg_giveUp("### Cannot write to output file: %s\n", options.output);
}

std::string qrxra_formatCode(u32 value, std::string_view format) {
    const std::array<char, 4> code = fourCC_characters(value);
    const bool isText = std::all_of(code.begin(), code.end(), [](char c) { return c >= ' ' && c <= 'z'; });
    return isText ? text_format("'%c%c%c%c'", code[0], code[1], code[2], code[3]) : text_format(format, value);
}

}  // namespace qrx::ra
