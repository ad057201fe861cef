// Questions by item code: about a loaded resource, about the resources of one type, and about a file.
//
//     Result<RscAnswer> types = rsc_queryFile(handle, RscQueryItem::UserTypes);
//     if (types) for (u32 type : types->types()) ...
#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "datafmt/data_format.h"
#include "rsc/handle.h"
#include "rsc/load.h"

namespace qrx {

// "User" types are all but alias lists and data definitions.
enum class RscQueryItem {
    MemorySize = 1,
    Type = 2,
    Id = 3,
    Handle = 4,
    Path = 5,
    Count = 6,
    Alias = 7,
    UserTypeCount = 8,
    ApplicationVersion = 9,
    Version = 10,
    Ident = 11,
    LowestFreeId = 13,
    FreeIdAbove = 14,
    UserTypes = 15,
    FileSize = 16,
    Platform = 17,
    Layout = 18,
    HandleState = 19,
    FreeIdBelow = 20,
    IdExists = 21,
    HighestId = 22,
    LowestId = 23,
    Owner = 25,
    TypeCount = 26,
    Types = 27,
};

// The item decides which form the answer has.
struct RscAnswer {
    std::variant<i32, std::string, RscFileHandle, std::vector<RscFileHandle>, std::vector<u32>, DataProps, RscOwner*>
        value;

    i32 number() const { return std::get<i32>(value); }
    const std::string& text() const { return std::get<std::string>(value); }
    RscFileHandle handle() const { return std::get<RscFileHandle>(value); }
    const std::vector<RscFileHandle>& handles() const { return std::get<std::vector<RscFileHandle>>(value); }
    const std::vector<u32>& types() const { return std::get<std::vector<u32>>(value); }
    const DataProps& layout() const { return std::get<DataProps>(value); }
    RscOwner& owner() const { return *std::get<RscOwner*>(value); }
};

// MemorySize, FileSize, Type, Id, Alias, Handle, Path, Platform and Layout.
Result<RscAnswer> rsc_query(RscData data, RscQueryItem item);

// Count, and the Id, Alias, Handle and Path of the resource at the position `argument`: with kAnyRscFile these go
// through all the owner's files. For one file also LowestFreeId, HighestId, LowestId and, from the id `argument`,
// FreeIdAbove, FreeIdBelow and IdExists.
Result<RscAnswer> rsc_queryClass(RscFileHandle handle, u32 type, RscQueryItem item, i32 argument = 0);

// Count and Id among the resources that carry the alias.
Result<RscAnswer> rsc_queryClassByAlias(RscFileHandle handle, u32 type, RscQueryItem item, i32 position,
                                        std::string_view alias);

constexpr size_t kAnyRoom = std::numeric_limits<size_t>::max();

// Of the owner: Handle (all of them) and Count. Of the file: Path, Ident, Version, ApplicationVersion, Platform,
// Layout, HandleState, Owner, Types, TypeCount, UserTypes and UserTypeCount. Texts, with a NUL, and lists are cut to
// `room` bytes.
Result<RscAnswer> rsc_queryFile(RscFileHandle handle, RscQueryItem item, size_t room = kAnyRoom,
                                const RscOwner& owner = rsc_getDefaultOwner());

// Handle, if anyone has the file open; and Ident, Version, ApplicationVersion and the four items about types.
Result<RscAnswer> rsc_queryFileByName(std::string_view name, RscQueryItem item);

enum class RscHandleLists { Plain = 1, FirstSearched = 4, Both = 5 };

// The plain list comes first.
std::vector<RscFileHandle> rsc_getOwnerHandles(const RscOwner& owner, RscHandleLists lists);
size_t rsc_countOwnerHandles(const RscOwner& owner, RscHandleLists lists);

}  // namespace qrx
