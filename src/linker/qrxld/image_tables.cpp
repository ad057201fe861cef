// What follows the segments and imports in an image: commands, place lists, exports and debugger information.
#include <algorithm>
#include <numeric>

#include "linker/qrxld/link.h"
#include "linker/qrxld/symbols.h"
#include "objfmt/pist_table.h"

namespace qrx::ld {

namespace {

constexpr u32 kExportBuckets = 97;

u32 signedByteSum(std::string_view name) {
    return std::accumulate(name.begin(), name.end(), u32{0},
                           [](u32 sum, char c) { return sum + static_cast<u32>(static_cast<i8>(c)); });
}

// Answers the name table that the entries point into.
ByteBuffer qrxld_writeCommandNames(Image& image, const SymbolTable& symbols) {
    ByteBuffer names;
    const size_t start = image.bytes.size();
    for (const LinkSymbol* symbol : symbols.defined) {
        if (!symbol->command) continue;
        const auto nameOffset = static_cast<u32>(names.appendText(symbol->name));
        image.bytes.append(CommandNameEntry{symbol->value, nameOffset, signedByteSum(symbol->name)});
    }
    image.header.commandNames = extent_since(image.bytes, start);
    return names;
}

void qrxld_writeNameTable(Image& image, const ByteBuffer& names) {
    image.header.nameTable = extent_append(image.bytes, names.view());
}

void writeCommands(Link& link) {
    Image& image = link.image;
    image.header.commands = extent_append(image.bytes, bytesOfAll(link.application.commands));
    qrxld_writeNameTable(image, qrxld_writeCommandNames(image, link.symbols));
    if (image.header.commands.size == 0 && image.header.nameTable.size == 0 && link.application.mainOffset == 0) {
        toolMsg_printErr("warning: application has no command names or numbers, and no \"main\".\n");
    }
}

Extent qrxld_writePlaceList(ByteBuffer& image, const PlaceList& places) {
    return places.empty() ? Extent{} : extent_append(image, bytesOfAll(places));
}

void writePlaceLists(Image& image) {
    AppImageHeader& header = image.header;
    header.dataToData = qrxld_writePlaceList(image.bytes, image.dataToData);
    header.codeToData = qrxld_writePlaceList(image.bytes, image.codeToData);
    header.dataToCode = qrxld_writePlaceList(image.bytes, image.dataToCode);
    header.codeToCode = qrxld_writePlaceList(image.bytes, image.codeToCode);

    for (size_t list = 0; list < kOqrxListCount; ++list) {
        header.oqrxLists[list] = qrxld_writePlaceList(image.bytes, image.oqrxLists[list]);
        if (image.oqrxLists[list].empty()) continue;
        header.oqrxListCount = kOqrxListCount;
        header.flags |= kImageHasOqrxLists;
    }
}

void qrxld_writeExports(Link& link) {
    std::vector<ExportRecord> records;
    PistTable names = pistUtil_create(kExportBuckets);
    for (const LinkSymbol* symbol : link.symbols.defined) {
        if (!symbol->exportedAs) continue;
        pistUtil_addNewEntry(names, symbol->name).userWord = static_cast<u32>(records.size());
        records.push_back({*symbol->exportedAs, qrxld_segmentOffset(link.application, *symbol)});
    }

    Image& image = link.image;
    image.header.exports = extent_append(image.bytes, bytesOfAll(records));
    if (records.empty()) return;
    image.header.flags |= kImageHasExports;
    const size_t start = image.bytes.size();
    pistUtil_write(names, image.bytes);
    image.header.exportNames = extent_since(image.bytes, start);
}

bool isKept(DebugSection section, DebugLevel level) {
    return level == DebugLevel::Full || section == &DebugDirectory::names || section == &DebugDirectory::scopes ||
           section == &DebugDirectory::lines;
}

void writeModuleDebugInfo(Link& link, const LinkModule& module) {
    ByteBuffer& image = link.image.bytes;
    const size_t recordOffset = image.append(ModuleDebugRecord{});
    DebugDirectory directory = module.object.debugDirectory;
    const size_t directoryOffset = image.append(directory);

    u32 offset = directory.names.offset;
    for (const DebugSection section : kDebugSections) {
        const ByteView bytes =
            isKept(section, link.options.debugLevel) ? *(directory.*section).in(module.object.debugArea) : ByteView();
        directory.*section = {offset, extent_append(image, bytes).size};
        offset += (directory.*section).size;
    }

    image.put(directoryOffset, directory);
    image.put(recordOffset, ModuleDebugRecord{
                                .isLast = &module == &link.modules.back(),
                                .firstCode = module.start.code,
                                .lastCode = module.start.code + module.object.header.code.size - 1,
                                .initialisedData = module.start.initialised,
                                .uninitialisedData = module.start.uninitialised + link.application.end.initialised,
                                .size = extent_since(image, directoryOffset).size,
                            });
}

void qrxld_writeDebugInfo(Link& link) {
    const size_t start = link.image.bytes.size();
    for (const LinkModule& module : link.modules) writeModuleDebugInfo(link, module);
    link.image.header.debugArea = extent_since(link.image.bytes, start);
}

void describeApplication(Link& link) {
    const Application& application = link.application;
    AppImageHeader& header = link.image.header;
    header.hasFormat7Module = application.hasFormat7Module;
    header.builtinLevel = static_cast<u16>(application.builtinLevel);
    header.version = application.version.value;
    header.mainOffset = application.mainOffset;
    header.stackSize = application.stackSize;
    if (link.options.convertResources) header.flags |= kImageConvertsResources;
    if (link.options.commonStack) header.flags |= kImageCommonStack;
    qrxld_progress(link.messages, kShowSteps, "application file format %d.%d\n", header.imageFormat,
                   header.hasFormat7Module);
}

}  // namespace

void qrxld_writeTables(Link& link) {
    describeApplication(link);
    writeCommands(link);
    writePlaceLists(link.image);
    qrxld_writeExports(link);
    if (link.options.debugLevel != DebugLevel::None) qrxld_writeDebugInfo(link);
    if (link.image.bytes.size() > kMaxObjectFileSize) tool_fatal(kApplicationTooLarge);
    link.image.bytes.put(0, link.image.header);
}

}  // namespace qrx::ld
