// The image of a linked application: the data of the one resource in a ".qa" file, as the host loads it.
//
// An Extent counts from the start of the image. A code or data offset counts from the start of its segment, whose first
// eight bytes are zero so that no object has the offset 0. A place is the offset of a 4-byte slot that holds such an
// offset; the loader adds the segment's address to it.
#pragma once

#include "objfmt/module.h"

namespace qrx {

constexpr u32 kApplicationResourceType = fourCC("QrxI");
constexpr u32 kDefaultApplicationId = fourCC("NIAM");  // reads "MAIN" in the file
constexpr u32 kImageMagic = fourCC("qint");
constexpr u16 kImageFormat = 5;
constexpr u32 kSegmentLead = 8;
constexpr u32 kDataAlignment = 8;  // of each module's part of the data segment
constexpr i32 kEndOfPlaces = -1;
constexpr i32 kNoPlaces = -1;

enum ImageFlag : u32 {
    kImageUsesInterfaces = 0x01,
    kImageHasExports = 0x08,
    kImageConvertsResources = 0x10,
    kImageCommonStack = 0x20,
    kImageHasOqrxLists = 0x40,
    kImageHasLoadTimeTables = 0x80,
};

struct AppImageHeader {
    ul32 magic = kImageMagic;
    ul16 imageFormat = kImageFormat;
    ul16 hasFormat7Module;
    ul16 builtinLevel;
    ul16 reserved1;
    ModuleVersion version;
    Extent code;
    Extent data;          // the initialised part; the loader provides the rest behind it
    ul32 totalDataSize;   // with that rest
    Extent commands;      // CommandTableEntry
    Extent commandNames;  // CommandNameEntry
    Extent nameTable;
    Extent debugArea;   // for each module a ModuleDebugRecord, a DebugDirectory and its sections
    Extent dataToData;  // il32 places in the first-named segment that point into the second
    ul32 mainOffset;    // 0 when there is none
    ul32 stackSize;
    u8 reserved2[16] = {};
    Extent imports;  // an ImportAreaHeader, then each ImportInterfaceRecord with its block
    Extent codeToData;
    Extent dataToCode;
    Extent codeToCode;
    ul32 flags;
    ul32 reserved3;
    Extent loadTimeNames;
    Extent loadTimePlaces;
    Extent loadTimeEntries;  // LoadTimeEntry
    u8 reserved4[8] = {};
    Extent exportNames;  // a string table's image, whose user words index the export records
    Extent exports;      // ExportRecord
    ul32 oqrxListCount;
    Extent oqrxLists[kOqrxListCount];
};
static_assert(sizeof(AppImageHeader) == 216);

struct CommandNameEntry {
    ul32 codeOffset;
    ul32 nameOffset;  // in the name table
    ul32 nameSum;     // of its bytes, taken as signed
};
static_assert(sizeof(CommandNameEntry) == 12);

enum class ExportKind : u32 { Other = 0, Data = 3, Function = 5 };

struct ExportRecord {
    LittleEndian<ExportKind> kind;
    ul32 offset;
};
static_assert(sizeof(ExportRecord) == 8);

struct ImportAreaHeader {
    ul32 version = 1;
    ul32 interfaceCount;
};
static_assert(sizeof(ImportAreaHeader) == 8);

enum class ImportKind : u32 { DynamicLoadModule = 0, Builtin = 1, QrxLibrary = 2 };

// Its block follows it: DlmImportEntry records, place lists, and strings, of which the module's name is the first.
struct ImportInterfaceRecord {
    ul32 userVersion;
    LittleEndian<ImportKind> kind;
    ul32 reserved1;
    ul32 entryCount;
    Extent block;
    ul32 reserved2;
    ul32 placesOffset;  // these two count from the start of the block
    ul32 stringsOffset;
};
static_assert(sizeof(ImportInterfaceRecord) == 36);

// A name whose address the loader stores at its places. A list is named by the index of its first il32.
struct DlmImportEntry {
    ul32 exportName;
    ul32 name;
    il32 dataPlaces = kNoPlaces;
    il32 codePlaces = kNoPlaces;
};
static_assert(sizeof(DlmImportEntry) == 16);

// The same for one of the host's built-ins.
using LoadTimeEntry = DlmImportEntry;

struct ModuleDebugRecord {
    ul16 isLast;
    ul16 reserved;
    ul32 firstCode;
    ul32 lastCode;
    ul32 initialisedData;
    ul32 uninitialisedData;
    ul32 size;  // of the directory and sections that follow
};
static_assert(sizeof(ModuleDebugRecord) == 24);

}  // namespace qrx
