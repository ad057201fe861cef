// Interface files: as inputs they define names that the loader will find elsewhere; with -e one says what to export.
#include "linker/qrxld/link.h"
#include "linker/qrxld/symbols.h"

namespace qrx::ld {

namespace {

// Runs before interface_read, so that a file of another version is reported as that before its
// contents are judged.
void checkVersion(ByteView file) {
    const std::optional<InterfaceFileHeader> header = file.read<InterfaceFileHeader>(0);
    if (!header) return;  // that is damage, and is reported as such
    if (header->majorVersion != kInterfaceMajorVersion || header->formatVersion != kInterfaceFormatVersion) {
        tool_fatal("Bad version number.");
    }
}

void traceHeader(const InterfaceFileHeader& header) {
    toolMsg_printErr("Dynamic Module Interface:\n");
    toolMsg_printErr("\tMajor version: %#X, format version %#X, user version %#X.\n", header.majorVersion,
                     header.formatVersion, header.userVersion);
    toolMsg_printErr("\tsymbol table: offset = %ld, size = %ld\n", header.entries.offset, header.entries.size);
    toolMsg_printErr("\tname space: offset = %ld, size = %ld\n", header.names.offset, header.names.size);
    toolMsg_printErr("Processing DLM symbol table.\n");
}

// Handles one entry whose name the link already knows. An earlier definition stays. An entry of
// the same kind makes the symbol an import. When the kinds differ, the symbol stays undefined: for
// a DynamicLoadModule that gives warnings only, for the other types an error, which marks the link
// as failed.
void resolve(Link& link, LinkInterface& interface, const InterfaceFileEntry& entry, LinkSymbol& symbol) {
    Messages& messages = link.messages;
    if (symbol.defined) {
        qrxld_warning(messages, text_format("%s previously defined. Ignoring new definition", symbol.name));
        toolMsg_printErr("Previously defined in %s.", symbol.owner->file.substr(0, kMaxLocationLength));
    } else if (entry.kind() == symbol.kind) {
        // Marking the symbol and recording the import go together. qrxld_readInterface relies on
        // this when it drops an interface without imports.
        qrxld_markDefined(link.symbols, symbol, interface.location);
        symbol.imported = true;
        interface.imports.push_back({&symbol, interface.file.names[entry.exportName]});
    } else if (interface.file.header.type == InterfaceType::DynamicLoadModule) {
        qrxld_warning(messages, text_format("%s cannot be resolved from a machine language library", symbol.name));
        qrxld_warning(messages, text_format("%s was not declared as nativeCode", symbol.name));
    } else {
        qrxld_error(messages, text_format("incompatible declarations for '%s'", symbol.name));
    }
}

void exportSymbol(Link& link, std::string_view name, SymbolKind expected) {
    // Goes through qrxld_error, which returns, so the caller goes on to the remaining names and
    // reports those that are wrong as well.
    const auto refuse = [&](std::string_view format) { qrxld_error(link.messages, text_format(format, name)); };

    // An imported name has no place in this application that could be handed on.
    LinkSymbol* symbol = nameHash_find(link.symbols.byName, name);
    if (!symbol || !symbol->defined || symbol->imported) {
        return refuse("'%s' not defined or is static, cannot be exported");
    }

    // UninitialisedData in the specification stands for data of either sort: a symbol of kind
    // InitialisedData passes as well.
    if (expected == SymbolKind::UninitialisedData) {
        const bool isData = symbol->kind == SymbolKind::InitialisedData || symbol->kind == expected;
        if (!isData) return refuse("expected '%s' to be in a data segment");
        symbol->exportedAs = ExportKind::Data;
    } else if (expected == SymbolKind::Function) {
        if (symbol->kind != expected) return refuse("expected '%s' to be a function");
        symbol->exportedAs = ExportKind::Function;
    } else if (!symbol->exportedAs) {
        symbol->exportedAs = ExportKind::Other;
    }
}

}  // namespace

// Binds names that are in the symbol table at the time of the call and passes over the rest. A
// name that is first referred to afterwards gets nothing from this interface, so the order of the
// inputs matters.
void qrxld_readInterface(Link& link, ByteView file) {
    checkVersion(file);
    // Symbols hold their owner by pointer, and link.interfaces is a deque, whose elements stay
    // where they are when others are added at the end. A vector would move them and leave such
    // pointers dangling.
    LinkInterface& interface = link.interfaces.emplace_back(
        LinkInterface{link.messages.current, reading_requireSound(interface_read(file), "interface file")});
    if (link.messages.verbosity >= kShowTables) traceHeader(interface.file.header);

    for (const InterfaceFileEntry& entry : interface.file.entries) {
        LinkSymbol* symbol = nameHash_find(link.symbols.byName, interface.file.names[entry.name]);
        if (symbol) resolve(link, interface, entry, *symbol);
    }
    // Without imports no symbol was marked as defined by this interface, so nothing refers to its
    // location. Dropping it also keeps an empty record out of what qrxld_writeDlmImports writes.
    if (interface.imports.empty()) link.interfaces.pop_back();
}

void qrxld_readExportSpec(Link& link, std::string_view name) {
    Messages& messages = link.messages;
    // The errors below, and those of exportSymbol, are then reported against the specification
    // file.
    messages.current = Location::ofFile(name);
    const std::optional<ByteView> file = link.files.load(name);
    if (!file) return qrxld_error(messages, "unable to open export specification file");
    // Comes before interface_read, so that a file of quite another sort gets this message and not
    // a report of damage.
    if (magicOf(*file) != kInterfaceMagic) {
        return qrxld_error(messages, "expected a dynamic link specification for the exports file");
    }
    // May be local, since exportSymbol leaves only an ExportKind in the symbol and no view of
    // these names.
    const InterfaceFile exports = reading_requireSound(interface_read(*file), "interface file");
    if (exports.header.type != InterfaceType::QrxLibrary) {
        return qrxld_error(messages, "not an QRX library specification");
    }

    qrxld_trace(messages, kShowTables, "Processing export DLM symbol table.\n");
    for (const InterfaceFileEntry& entry : exports.entries) {
        // The lookup goes by exportName, while qrxld_readInterface looks its entries up by name.
        exportSymbol(link, exports.names[entry.exportName], entry.kind());
    }
}

}  // namespace qrx::ld
