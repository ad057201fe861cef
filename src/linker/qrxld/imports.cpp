// The tables by which the loader fills in what the linker could not: the addresses of imports and of built-ins.
#include "linker/qrxld/link.h"

namespace qrx::ld {

namespace {

// Entries, and the place lists and strings that they point into.
struct ImportTables {
    // Each entry points into the two others by number, a place list by index and a text by offset,
    // so that the three can be written out as they are.
    std::vector<DlmImportEntry> entries;
    PlaceList places;
    ByteBuffer strings;
};

// Puts the list behind those already there, closes it with kEndOfPlaces and returns the index of
// its first element. With no places yet, a list of 8 and 20 gets index 0 and takes three elements,
// so the next list gets index 3. An empty list takes up nothing and is told apart by kNoPlaces.
i32 addPlaceList(ImportTables& tables, const PlaceList& list) {
    if (list.empty()) return kNoPlaces;
    const auto index = static_cast<i32>(tables.places.size());
    tables.places.insert(tables.places.end(), list.begin(), list.end());
    tables.places.push_back(kEndOfPlaces);
    return index;
}

void addEntry(ImportTables& tables, const LinkSymbol& symbol, std::string_view exportName) {
    DlmImportEntry& entry = tables.entries.emplace_back();
    entry.exportName = static_cast<u32>(tables.strings.appendText(exportName));
    // A symbol that is exported under its own name shares one copy of the text.
    entry.name =
        symbol.name == exportName ? entry.exportName.get() : static_cast<u32>(tables.strings.appendText(symbol.name));
    if (!symbol.places) return;
    entry.codePlaces = addPlaceList(tables, symbol.places->code);
    entry.dataPlaces = addPlaceList(tables, symbol.places->data);
}

ImportKind importKindOf(InterfaceType type) {
    switch (type) {
    case InterfaceType::DynamicLoadModule: return ImportKind::DynamicLoadModule;
    case InterfaceType::QrxLibrary: return ImportKind::QrxLibrary;
    default: return ImportKind::Builtin;
    }
}

void writeInterface(ByteBuffer& image, const LinkInterface& interface) {
    const InterfaceFileHeader& header = interface.file.header;
    ImportTables tables;
    // The module's name must be the first text, before those of the entries: the record below gets
    // no offset of its own for it, only that of the strings as a whole.
    tables.strings.appendText(interface.file.names[header.moduleName]);
    for (const LinkInterface::Import& import : interface.imports) addEntry(tables, *import.symbol, import.exportName);

    ImportInterfaceRecord record{.userVersion = header.userVersion,
                                 .kind = importKindOf(header.type),
                                 .entryCount = static_cast<u32>(tables.entries.size())};
    // The block is built in a buffer of its own, which makes the offsets of places and strings
    // count from the start of the block and not of the image. The entries lie at 0 and need no
    // offset.
    ByteBuffer block;
    block.appendBytes(bytesOfAll(tables.entries));
    record.placesOffset = extent_append(block, bytesOfAll(tables.places)).offset;
    record.stringsOffset = extent_append(block, tables.strings.view()).offset;
    // The padding comes before the block is appended, so record.block covers it too.
    block.padTo(sizeof(il32));

    // The record stands in front of its block, but the block's extent is known only once it is in
    // the image. So the record is appended first to take up its room, then written again over
    // itself when it is complete.
    const size_t recordOffset = image.append(record);
    record.block = extent_append(image, block.view());
    image.put(recordOffset, record);
}

bool hasPlaces(const LinkSymbol& symbol) {
    return symbol.places && !(symbol.places->code.empty() && symbol.places->data.empty());
}

}  // namespace

void qrxld_writeDlmImports(Link& link) {
    Image& image = link.image;
    // Taken before anything is appended. Without interfaces the extent at the end is therefore
    // empty, and the flag stays as it was.
    const size_t start = image.bytes.size();
    if (!link.interfaces.empty()) {
        image.header.flags |= kImageUsesInterfaces;
        image.bytes.append(ImportAreaHeader{.interfaceCount = static_cast<u32>(link.interfaces.size())});
        for (const LinkInterface& interface : link.interfaces) writeInterface(image.bytes, interface);
    }
    image.header.imports = extent_since(image.bytes, start);
}

void qrxld_writeLinkageTables(Link& link) {
    ImportTables tables;
    for (const LinkSymbol* symbol : link.symbols.defined) {
        // Built-ins that nothing refers to through a place are left out, so each entry here has at
        // least one list.
        if (symbol->kind == SymbolKind::Builtin && hasPlaces(*symbol)) addEntry(tables, *symbol, symbol->name);
    }

    Image& image = link.image;
    // This extent is set even when there are no entries, and is then empty. The flag and the other
    // two extents are set only when there is something for the loader to fill in.
    image.header.loadTimePlaces = extent_append(image.bytes, bytesOfAll(tables.places));
    if (tables.entries.empty()) return;
    image.header.flags |= kImageHasLoadTimeTables;
    image.header.loadTimeNames = extent_append(image.bytes, tables.strings.view());
    image.header.loadTimeEntries = extent_append(image.bytes, bytesOfAll(tables.entries));
}

}  // namespace qrx::ld
