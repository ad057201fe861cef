// The state of one link, and its steps.
//
// The first pass reads the inputs, lays the modules' segments end to end and decides which definition each global name
// gets. The second copies the segments into the image and patches every reference. Finishing appends the tables.
#pragma once

#include <array>
#include <deque>
#include <memory>

#include "linker/qrxld/messages.h"
#include "linker/qrxld/options.h"
#include "objfmt/app_image.h"
#include "objfmt/interface.h"
#include "objfmt/module_reader.h"
#include "tools/name_hash.h"

namespace qrx::ld {

using PlaceList = std::vector<il32>;

// The slots into which the loader, not the linker, stores a symbol's address.
struct SymbolPlaces {
    PlaceList code;
    PlaceList data;
};

// One global name.
struct LinkSymbol {
    std::string_view name;
    const Location* owner = nullptr;  // who defines it or, until someone does, first referred to it
    SymbolKind kind = SymbolKind::Function;
    u32 value = 0;  // an offset in the segment of its kind; 0 when the loader supplies the address
    u32 size = 0;
    bool defined = false;
    bool imported = false;  // an interface file defines it
    bool command = false;
    std::optional<ExportKind> exportedAs;
    std::unique_ptr<SymbolPlaces> places;
};

struct SymbolTable {
    NameHashTable<LinkSymbol> byName;
    std::deque<LinkSymbol> all;        // in the order in which they were first met
    std::vector<LinkSymbol*> defined;  // in the order in which they were defined

    bool anyUndefined() const { return defined.size() < all.size(); }
};

// A place in each of the three segments.
struct SegmentOffsets {
    u32 code = kSegmentLead;
    u32 initialised = kSegmentLead;
    u32 uninitialised = 0;  // counted from the end of the initialised data
};

struct LinkModule {
    Location location;
    ObjectModule object;
    SegmentOffsets start;
    std::vector<LinkSymbol*> globals;  // for each of its symbol records; null for one that is not global
};

// An interface file that defines at least one of the names.
struct LinkInterface {
    struct Import {
        const LinkSymbol* symbol;
        std::string_view exportName;
    };

    Location location;
    InterfaceFile file;
    std::vector<Import> imports;
};

// A setting that any module may make for the whole application.
template <typename Value>
struct ModuleSetting {
    Value value;
    std::optional<std::string_view> givenBy;
};

// What the modules say about the application.
struct Application {
    static constexpr ModuleVersion kDefaultVersion{.release = 5, .major = 5};

    ModuleSetting<u32> resourceId{kDefaultApplicationId};
    ModuleSetting<ModuleVersion> version{kDefaultVersion};
    i32 builtinLevel = -1;
    bool hasFormat7Module = false;
    u32 mainOffset = 0;
    u32 stackSize = kMinimumStackSize;
    std::vector<CommandTableEntry> commands;
    SegmentOffsets end;  // behind the last module that was read
};

struct Image {
    ByteBuffer bytes;
    AppImageHeader header;
    PlaceList dataToData;
    PlaceList codeToData;
    PlaceList dataToCode;
    PlaceList codeToCode;
    std::array<PlaceList, kOqrxListCount> oqrxLists;
};

struct Link {
    LinkOptions options;
    Messages messages;
    LoadedFiles files;
    std::deque<LinkModule> modules;
    std::deque<LinkInterface> interfaces;
    SymbolTable symbols;
    Application application;
    Image image;
};

// first_pass.cpp
void qrxld_firstPass(Link& link);
void qrxld_readModule(Link& link, ByteView file);

// library_search.cpp
void qrxld_searchLibrary(Link& link, ByteView file);

// interfaces.cpp
void qrxld_readInterface(Link& link, ByteView file);
void qrxld_readExportSpec(Link& link, std::string_view name);

// second_pass.cpp
void qrxld_secondPass(Link& link);

// imports.cpp
void qrxld_writeDlmImports(Link& link);
void qrxld_writeLinkageTables(Link& link);

// image_tables.cpp: the rest of the image, and its header.
void qrxld_writeTables(Link& link);

// map.cpp
std::string qrxld_mapText(const Link& link, std::string_view outputName);

}  // namespace qrx::ld
