// The debugger area of a module: a directory and six sections. The linker copies it into the application.
#pragma once

#include "objfmt/extent.h"

namespace qrx {

// Offsets count from the directory.
struct DebugDirectory {
    ul32 reserved;
    ul32 lastLine;
    Extent names;    // texts with their NULs, the source's path first
    Extent types;    // DebugTypeRecord
    Extent members;  // DebugMemberRecord
    Extent symbols;  // DebugSymbolRecord
    Extent scopes;   // DebugScopeBlock
    Extent lines;    // DebugLineEntry
};
static_assert(sizeof(DebugDirectory) == 56);

using DebugSection = Extent DebugDirectory::*;

// In the order in which they follow the directory.
constexpr std::array<DebugSection, 6> kDebugSections{&DebugDirectory::names,   &DebugDirectory::types,
                                                     &DebugDirectory::members, &DebugDirectory::symbols,
                                                     &DebugDirectory::scopes,  &DebugDirectory::lines};

constexpr u32 kNoDebugName = 0xFFFF;
constexpr i16 kNoDebugRecord = -1;

// The base types have these indices and no record.
enum DebugBaseType : i16 {
    kDebugLong = -2,
    kDebugShort = -3,
    kDebugChar = -4,
    kDebugUnsignedLong = -5,
    kDebugUnsignedShort = -6,
    kDebugUnsignedChar = -7,
    kDebugDouble = -9,
    kDebugVoid = -10,
};

struct DebugTypeRecord {
    ul32 tagName = kNoDebugName;
    il16 typeCode;
    ul16 reserved1;
    il16 detail;  // a pointer's or array's target type, a structure's first member, a bit field's position
    ul16 reserved2;
    ul32 count;  // an array's elements, a bit field's width
    ul32 size;
};
static_assert(sizeof(DebugTypeRecord) == 20);

struct DebugMemberRecord {
    il32 next = kNoDebugRecord;  // of the same structure
    il32 name = -1;
    il32 offset;
    il16 type;
    ul16 reserved;
};
static_assert(sizeof(DebugMemberRecord) == 16);

struct DebugSymbolRecord {
    ul32 name;
    ul32 flags;  // as an ObjectSymbol's
    il32 value;  // an address, data offset or frame offset
    il16 type;
    ul16 reserved;
};
static_assert(sizeof(DebugSymbolRecord) == 16);

// A function, or an inner block, which has neither name nor flags.
struct DebugScopeBlock {
    ul32 name = kNoDebugName;
    ul32 flags;
    ul32 firstLine;
    ul32 lastLine;
    ul32 firstCode;
    ul32 lastCode;  // its last byte
    ul16 firstSymbol;
    ul16 endSymbol;  // behind its last
};
static_assert(sizeof(DebugScopeBlock) == 28);

struct DebugLineEntry {
    ul32 codeOffset;
    ul32 line;
};
static_assert(sizeof(DebugLineEntry) == 8);

}  // namespace qrx
