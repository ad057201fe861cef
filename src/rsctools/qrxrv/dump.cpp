/*
 * Prints the classes and resources of an open file that the selection asks for. The file's map
 * gives the order, each selected resource is loaded before its line is printed, and the verbose
 * setting adds the contents. Types with a listing of their own are shown as text and the rest as
 * hex, in both layouts if the file's format is foreign. A failure is reported and remembered while
 * the dump goes on.
 */
#include "rsctools/qrxrv/dump.h"

#include <algorithm>

#include "datafmt/data_def.h"
#include "rsc/load.h"
#include "rsc/stream.h"
#include "rsctools/qrxrv/listings.h"
#include "tools/tool_msg.h"

namespace qrx::rv {

namespace {

constexpr u32 kStringListType = fourCC("str#");

// Holds the settings by reference, so it must not outlive them.
struct Dump {
    const Settings& settings;
    RscFileHandle file;
    bool foreign;  // data is stored in another layout than it is used in
};

bool hasListing(u32 type) { return type == kDataDefType || type == kStringListType; }

void reportLoadFailure(u32 type, i32 id, QrxStatus status) {
    toolMsg_printErr("Cannot load resource 0x%08X,0x%08X - ", type, id);
    switch (status) {
    case QRXERR_DATADEFNOTFOUND: return toolMsg_printErr("QRXERR_DATADEFNOTFOUND\n");
    case QRXERR_RSCNOTFOUND: return toolMsg_printErr("QRXERR_RSCNOTFOUND\n");
    case QRXERR_RSCFILENOTFOUND: return toolMsg_printErr("QRXERR_RSCFILENOTFOUND\n");
    case QRXERR_INSFMEMORY: return toolMsg_printErr("QRXERR_INSFMEMORY\n");
    default: return toolMsg_printErr("qrxErrno = %d\n", status);
    }
}

// An id that reads as four printable characters is shown as such, otherwise as a number: 1000 is
// 0x000003E8, has zero bytes and prints as (1000, 0x000003E8).
void printId(i32 id) {
    const std::array<char, 4> code = fourCC_characters(static_cast<u32>(id));
    if (std::all_of(code.begin(), code.end(), qrxrv_isPrintable)) {
        toolMsg_printOut("  resourceId=(%s)", qrxrv_quotedCode(static_cast<u32>(id)));
    } else {
        toolMsg_printOut("  resourceId=(%4ld, 0x%08lX)", id, id);
    }
}

void qrxrv_printSizeLine(const Dump& dump, u32 type, const RscIndexEntry& entry, size_t memorySize) {
    // The two sizes are the length in the file and the length once loaded, which can differ when
    // the layout is converted. Types with a listing show the stored size alone.
    if (dump.foreign && !hasListing(type)) {
        toolMsg_printOut("\tSize=%4d(f)/%4d(m) Offset=%d\n", entry.dataSize, memorySize, entry.dataOffset);
    } else {
        toolMsg_printOut("\tSize=%-5d  Offset=%d\n", entry.dataSize, entry.dataOffset);
    }
}

QrxStatus printContents(const Dump& dump, u32 type, const RscIndexEntry& entry, ByteView data) {
    if (type == kDataDefType) return qrxrv_printDataDef(data, entry.id);
    if (type == kStringListType) return qrxrv_printStringList(data);
    if (dump.foreign) {
        std::vector<u8> stored(entry.dataSize);
        // An empty resource needs no read but still gets both headings. If the second read fails,
        // the loaded bytes are dumped without headings and the resource still counts as shown.
        if (stored.empty() || rsc_readAt(stored, dump.file, entry.dataOffset) == QRX_SUCCESS) {
            toolMsg_printOut("File Format:\n");
            qrxrv_hexDump(stored);
            toolMsg_printOut("Memory Format:\n");
        }
    }
    qrxrv_hexDump(data);
    toolMsg_printOut("\n");
    return QRX_SUCCESS;
}

QrxStatus qrxrv_dumpResource(const Dump& dump, u32 type, const RscIndexEntry& entry) {
    const Result<RscBlock> data = rsc_readResource(dump.file, type, entry);
    // Nothing has been printed yet, so a resource that cannot be loaded leaves no partial line.
    if (!data) return data.status();
    printId(entry.id);
    qrxrv_printSizeLine(dump, type, entry, data->size());
    if (entry.alias) toolMsg_printOut("    Alias=(%s)\n", entry.alias->text);
    // Contents are decoded in verbose mode alone, so a malformed listing is not noticed without
    // it.
    return dump.settings.verbose ? printContents(dump, type, entry, data->view()) : QRX_SUCCESS;
}

bool dumpClass(const Dump& dump, const RscMappedClass& mapped) {
    // The count is that of the map, including deleted entries and ids that the selection leaves
    // out.
    toolMsg_printOut("\nresourceclass = 0x%08lX (%s) - %4d resources\n", mapped.type, qrxrv_quotedCode(mapped.type),
                     mapped.entries.size());
    bool whole = true;
    for (const RscIndexEntry& entry : mapped.entries) {
        if (entry.deleted || !dump.settings.selection.wantsId(entry.id)) continue;
        // Success is zero, so the branch is taken for an error status.
        if (QrxStatus status = qrxrv_dumpResource(dump, mapped.type, entry)) {
            reportLoadFailure(mapped.type, entry.id, status);
            whole = false;
        }
    }
    return whole;
}

}  // namespace

bool qrxrv_dumpFile(const Settings& settings, RscFileHandle file, const RscClassMap& map) {
    const bool version4 = map.platform == DataFormatId::Version4;
    const size_t count = map.classes.size();
    toolMsg_printOut("\nFile %s contains %d unique resourceclass%s\n", settings.input, count, count > 1 ? "es." : ".");
    toolMsg_printOut("File Format = (%s)\n", version4 ? "4.x - platform unknown" : dataFmt_nameOf(map.platform));

    // A version 4 file does not tell its platform, so it is not treated as foreign and gets a
    // single dump.
    const Dump dump{settings, file, !version4 && map.platform != DataFormatId::Native};
    bool whole = true;
    for (const RscMappedClass& mapped : map.classes) {
        // "&=" evaluates its right side even when whole is already false, so later classes are
        // still dumped.
        if (settings.selection.wantsType(mapped.type)) whole &= dumpClass(dump, mapped);
    }
    return whole;
}

}  // namespace qrx::rv
