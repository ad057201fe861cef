// Which definition each global name gets.
#pragma once

#include "linker/qrxld/link.h"

namespace qrx::ld {

// Enters the module's global symbols.
void qrxld_processSymbols(Link& link, LinkModule& module);

// Whether a reference of one kind may be served by a definition of the other.
bool qrxld_kindsCompatible(SymbolKind first, SymbolKind second);

// Whether the linker itself gives a symbol of this kind its address; the loader does so for the others.
bool qrxld_isLinkedKind(SymbolKind kind);

// Whether an archive's member that defines the symbol is to be pulled.
inline bool qrxld_isWanted(const LinkSymbol& symbol) { return !symbol.defined && qrxld_isLinkedKind(symbol.kind); }

void qrxld_markDefined(SymbolTable& symbols, LinkSymbol& symbol, const Location& owner);

// Where a defined symbol lies in its segment, in which the uninitialised data follows the initialised. 0 for one
// that lies outside the application.
u32 qrxld_segmentOffset(const Application& application, const LinkSymbol& symbol);

void qrxld_reportUnresolved(Link& link);

void qrxld_traceRecord(const Messages& messages, const ObjectModule& module, const ObjectSymbol& record);

}  // namespace qrx::ld
