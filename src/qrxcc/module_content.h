// What a compilation gathers for its module: code, initialised data, the cells of that data which hold addresses,
// command numbers, and the declarations that may need a symbol record.
#pragma once

#include <vector>

#include "frontend/symbols.h"
#include "frontend/tree.h"
#include "objfmt/module.h"

namespace qrx::cc {

struct ModuleContent {
    ByteBuffer code;
    ByteBuffer data;
    std::vector<DataChainEntry> dataChains;
    std::vector<CommandTableEntry> commands;
    std::vector<Declaration*> symbols;   // the oldest first
    std::vector<Declaration*> literals;  // pooled strings that have no place in the data yet
    u32 stackNeed = 0;                   // of the function that needs most, in bytes
};

// The kind and the bits that symbol records and debugger records hold.
u32 objWrite_symbolFlags(const Declaration& declaration);

void objWrite_putCode(ModuleContent& module, ByteView function);

// Each of these takes a declaration once, whichever of them is asked.
void objWrite_listSymbol(ModuleContent& module, Declaration& declaration);
void objWrite_queueStringLiteral(ModuleContent& module, Declaration& literal);

// Appends the queued literals to the data, the newest first, and lists them.
void objWrite_placeStringLiterals(ModuleContent& module);

inline i32 codegen_dataOffset(const ModuleContent& module) { return static_cast<i32>(module.data.size()); }

void codegen_dataBytes(ModuleContent& module, ByteView bytes);
void codegen_dataZeros(ModuleContent& module, size_t count);

// In the size of the constant's type.
void codegen_dataValue(ModuleContent& module, const Constant& value);

// Appends a cell that holds `addend`, and to which the linker adds the object's address.
void addDataChain(FrontEnd& fe, ModuleContent& module, Declaration& object, i32 addend);

}  // namespace qrx::cc
