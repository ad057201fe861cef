#include "linker/qrxld/symbols.h"

namespace qrx::ld {

namespace {

bool isDataKind(SymbolKind kind) { return qrxld_isLinkedKind(kind) && kind != SymbolKind::Function; }

u32 baseOf(const LinkModule& module, SymbolKind kind) {
    switch (kind) {
    case SymbolKind::Function: return module.start.code;
    case SymbolKind::InitialisedData: return module.start.initialised;
    case SymbolKind::UninitialisedData: return module.start.uninitialised;
    default: return 0;
    }
}

void place(LinkSymbol& symbol, const LinkModule& module, const ObjectSymbol& record) {
    symbol.kind = record.kind();
    if (qrxld_isLinkedKind(symbol.kind)) symbol.value = static_cast<u32>(record.value) + baseOf(module, record.kind());
}

void define(Link& link, LinkSymbol& symbol, const LinkModule& module, const ObjectSymbol& record) {
    place(symbol, module, record);
    qrxld_markDefined(link.symbols, symbol, module.location);
}

void printPreviousOwner(const LinkSymbol& symbol) { qrxld_printLocated("Previously defined in ", *symbol.owner, "\n"); }

void reportMismatch(Link& link, std::string_view format, const LinkSymbol& symbol) {
    qrxld_error(link.messages, text_format(format, symbol.name));
    printPreviousOwner(symbol);
}

void enterNew(Link& link, LinkSymbol& symbol, const LinkModule& module, const ObjectSymbol& record) {
    qrxld_trace(link.messages, kShowTables, "\tProcessing new symbol");
    qrxld_trace(link.messages, kShowTables, record.isDefined() ? "Public definition.\n" : "External definition.\n");
    symbol.owner = &module.location;
    symbol.kind = record.kind();
    symbol.size = qrxld_isLinkedKind(symbol.kind) ? record.size.get() : 0;
    if (record.isDefined()) define(link, symbol, module, record);
}

// The first definition stays, except that a variable with an initialiser wins over one without.
void redefine(Link& link, LinkSymbol& symbol, const LinkModule& module, const ObjectSymbol& record) {
    if (!qrxld_kindsCompatible(symbol.kind, record.kind())) {
        return reportMismatch(link, "Symbol %s was incompatibly redefined.", symbol);
    }
    qrxld_warning(link.messages, text_format("%s was redefined.", symbol.name));
    if (record.kind() == SymbolKind::InitialisedData && symbol.kind != record.kind() && !symbol.imported) {
        place(symbol, module, record);
        symbol.size = record.size;
        symbol.owner = &module.location;
    }
}

void enterDefinition(Link& link, LinkSymbol& symbol, const LinkModule& module, const ObjectSymbol& record) {
    qrxld_trace(link.messages, kShowTables, "Symbol is public.\n");
    if (symbol.defined) {
        redefine(link, symbol, module, record);
    } else if (qrxld_kindsCompatible(symbol.kind, record.kind())) {
        define(link, symbol, module, record);
    } else {
        reportMismatch(link, "External and public definitions for %s do not match.", symbol);
    }
}

void enterReference(Link& link, const LinkSymbol& symbol, const ObjectSymbol& record) {
    qrxld_trace(link.messages, kShowTables, "New definition is external.\n");
    if (qrxld_kindsCompatible(symbol.kind, record.kind())) return;
    if (symbol.defined) return reportMismatch(link, "%s: external and public definitions are incompatible.", symbol);
    printPreviousOwner(symbol);
    qrxld_error(link.messages, text_format("%s has incompatible external references.", symbol.name));
}

LinkSymbol& enter(Link& link, const LinkModule& module, const ObjectSymbol& record) {
    LinkSymbol& symbol =
        *nameHash_find(link.symbols.byName, module.object.names[record.nameOffset],
                       [&](std::string_view name) { return &link.symbols.all.emplace_back(LinkSymbol{name}); });
    symbol.command |= record.isCommand();
    if (!symbol.owner) {
        enterNew(link, symbol, module, record);
        return symbol;
    }
    qrxld_trace(link.messages, kShowTables, "Processing new instance of old symbol %s.  ", symbol.name);
    if (record.isDefined()) {
        enterDefinition(link, symbol, module, record);
    } else {
        enterReference(link, symbol, record);
    }
    return symbol;
}

}  // namespace

void qrxld_processSymbols(Link& link, LinkModule& module) {
    module.globals.reserve(module.object.symbols.size());
    for (const ObjectSymbol& record : module.object.symbols) {
        qrxld_traceRecord(link.messages, module.object, record);
        module.globals.push_back(record.isGlobal() ? &enter(link, module, record) : nullptr);
    }
}

bool qrxld_kindsCompatible(SymbolKind first, SymbolKind second) {
    return first == second || (isDataKind(first) && isDataKind(second));
}

bool qrxld_isLinkedKind(SymbolKind kind) {
    return kind != SymbolKind::NativeVariable && kind != SymbolKind::NativeFunction && kind != SymbolKind::Builtin;
}

void qrxld_markDefined(SymbolTable& symbols, LinkSymbol& symbol, const Location& owner) {
    symbol.defined = true;
    symbol.owner = &owner;
    symbols.defined.push_back(&symbol);
}

u32 qrxld_segmentOffset(const Application& application, const LinkSymbol& symbol) {
    if (symbol.imported) return 0;
    return symbol.value + (symbol.kind == SymbolKind::UninitialisedData ? application.end.initialised : 0);
}

void qrxld_reportUnresolved(Link& link) {
    for (const LinkSymbol& symbol : link.symbols.all) {
        if (symbol.defined) continue;
        qrxld_printLocated(text_format("####Unresolved symbol %s in ", symbol.name), *symbol.owner, ".\n");
        link.messages.failed = true;
    }
}

void qrxld_traceRecord(const Messages& messages, const ObjectModule& module, const ObjectSymbol& record) {
    if (messages.verbosity < kShowRecords) return;
    toolMsg_printErr("Processing input symbol.\n");
    toolMsg_printErr("Obj definition for %s, segment: %d, visibility %d\n", module.names[record.nameOffset],
                     record.kind(), record.visibility());
    toolMsg_printErr("\tcode chain: %ld, data chain: %ld, size: %d", record.codeChain, record.dataChain, record.size);
    if (record.isDefined()) toolMsg_printErr(", offset: %d", record.value);
    toolMsg_printErr("\n");
}

}  // namespace qrx::ld
