// The module's debugger area. It always has the names, the function scopes and the line table; with -g also the types,
// their members, the symbols and the scopes of inner blocks.
//
// Types, members and symbols get their numbers when they are noted, but their records are made at the end of the unit:
// only then has every structure its members and every variable its place.
#pragma once

#include <vector>

#include "frontend/symbols.h"
#include "objfmt/debug_records.h"

namespace qrx::cc {

struct DebugInfo {
    bool describesData = false;  // -g

    ByteBuffer names;
    std::vector<const TypeRecord*> types;
    std::vector<const MemberRecord*> members;
    std::vector<const Declaration*> symbols;
    std::vector<DebugScopeBlock> scopes;
    std::vector<DebugLineEntry> lines = {DebugLineEntry()};  // the last is the line whose code is being emitted
};

void debugInfo_init(DebugInfo& debug, std::string_view sourcePath);

// The code from this offset on belongs to a line of the main source file.
void debugInfo_noteLine(DebugInfo& debug, i32 line, u32 codeOffset);

// These note nothing without -g, and nothing twice. A type is noted with all the types that it leads to.
void debugInfo_noteType(DebugInfo& debug, TypeRecord& type);
void debugInfo_noteSymbol(DebugInfo& debug, Declaration& declaration);

// For a structure that was noted before it had members.
void debugInfo_noteMembers(DebugInfo& debug, TypeRecord& aggregate);

// Begins the record of a function or, with none, of an inner block.
DebugScopeBlock debugInfo_openScope(DebugInfo& debug, const Declaration* function, i32 line, u32 codeOffset);

// The symbols noted since the scope was opened are its own.
void debugInfo_endScopeSymbols(const DebugInfo& debug, DebugScopeBlock& scope);

// An inner block without symbols leaves no record. `codeOffset` lies behind the scope's code.
void debugInfo_closeScope(DebugInfo& debug, DebugScopeBlock scope, i32 line, u32 codeOffset);

// Appends the area to the module's file and answers where it lies. Reports one that has more records than their
// numbers can tell apart.
Extent debugInfo_write(FrontEnd& fe, const DebugInfo& debug, ByteBuffer& file);

}  // namespace qrx::cc
