// Data definitions. One describes the layout of a resource type as a list of items (scalars, arrays and the bounds of
// structures), so that its data can be converted from one platform's format to another's. As a resource it is a count
// and that many items, little-endian in every format.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datafmt/data_format.h"
#include "tools/bytes.h"

namespace qrx {

// The two resource types whose definitions are built in.
constexpr u32 kDataDefType = fourCC("dDef");    // definitions; the id is the type described
constexpr u32 kAliasListType = fourCC("Alia");  // alias lists; the id is the type whose aliases they are

// A file may hold a number that is not among these.
enum DataKind : i32 {
    DTYPE_NONE = 0,
    DTYPE_CHAR = 1,
    DTYPE_SHORT = 2,
    DTYPE_LONG = 3,
    DTYPE_DOUBLE = 4,
    DTYPE_ARRAY = 5,
    DTYPE_VOID = 6,  // as the first item: data that is never converted
    DTYPE_STRUCT = 7,
    DTYPE_ENDSTRUCT = 8,
};

constexpr bool dataDef_isScalar(DataKind kind) { return kind >= DTYPE_CHAR && kind <= DTYPE_DOUBLE; }

// A scalar's size, which is also its alignment in memory; 1 for every other kind.
constexpr u32 dataDef_naturalSize(DataKind kind) { return dataDef_isScalar(kind) ? 1u << (kind - DTYPE_CHAR) : 1; }

// The flags of a scalar.
constexpr i32 ARRAYMEM = 0x01;  // inside an array's element
constexpr i32 FIRSTMEM = 0x02;  // first in a structure, whose alignment S_ALIGN gives
constexpr int kStructAlignShift = 2;
constexpr i32 kStructAlignMask = 0x7F;

constexpr i32 S_ALIGN(DataKind structClass) { return structClass << kStructAlignShift; }

// In place of an array's length: it is the value of the item before the array.
constexpr i32 kCountFromData = 0;

// One item. What its last two words mean depends on its kind, so they are made and read by name.
struct DataDefEntry {
    LittleEndian<DataKind> kind;
    il32 alignment;  // in the file's layout
    il32 attribute;  // a scalar's byte order
    il32 flags;

    static constexpr DataDefEntry scalar(DataKind kind, i32 alignment, i32 attribute, i32 flags) {
        return {kind, alignment, attribute, flags};
    }

    // The items of one element follow. An inner array, with all of its element, counts as one of them.
    static constexpr DataDefEntry array(i32 elementCount, i32 itemsPerElement) {
        return {DTYPE_ARRAY, 0, elementCount, itemsPerElement};
    }

    // A structure's class is the kind of its largest scalar, which aligns it in memory.
    static constexpr DataDefEntry structBegin(i32 alignment, DataKind structClass) {
        return {DTYPE_STRUCT, alignment, 0, structClass};
    }

    static constexpr DataDefEntry structEnd(i32 alignment, DataKind firstMemberClass, DataKind structClass) {
        return {DTYPE_ENDSTRUCT, alignment, firstMemberClass, structClass};
    }

    constexpr i32 elementCount() const { return attribute; }
    constexpr i32 itemsPerElement() const { return flags; }
    constexpr DataKind firstMemberClass() const { return static_cast<DataKind>(attribute.get()); }
    constexpr DataKind structClass() const { return static_cast<DataKind>(flags.get()); }
    constexpr bool isArrayMember() const { return (flags & ARRAYMEM) != 0; }
    constexpr bool isFirstMember() const { return (flags & FIRSTMEM) != 0; }

    // Of a first member: the class of its structure.
    constexpr DataKind enclosingClass() const {
        return static_cast<DataKind>(flags >> kStructAlignShift & kStructAlignMask);
    }

    bool operator==(const DataDefEntry&) const = default;
};
static_assert(sizeof(DataDefEntry) == 16);

using DataDef = std::vector<DataDefEntry>;
using DataDefView = std::span<const DataDefEntry>;

// The items of a definition resource, in place; none when its count leads outside it.
std::optional<DataDefView> dataDef_itemsOf(ByteView resource);

// The resource that holds these items.
std::vector<u8> dataDef_toResource(DataDefView items);

// The definition of kDataDefType or kAliasListType, in the packed little-endian layout; empty for any other type.
DataDefView dataFmt_builtinDataDef(u32 type);

struct ItemLayout {
    i32 alignment;
    i32 attribute;
};

// How a platform stores a scalar or a void; none for the other kinds.
std::optional<ItemLayout> dataFmt_itemLayout(DataKind kind, const DataProps& props);

// The definition with the alignments and byte orders of a platform.
DataDef dataDef_bindFormat(DataDefView items, const DataProps& props);

// The words of a definition as resource source spells them. A number without a name is the empty text.
std::string_view dataDef_kindName(DataKind kind);
std::string_view dataDef_attributeName(DataKind kind, i32 attribute);

// A scalar's flags: "0", "ARRAYMEM", "FIRSTMEM | S_ALIGN(DTYPE_LONG) " or the last with "| ARRAYMEM" after it.
std::string dataDef_flagsText(const DataDefEntry& scalar);

}  // namespace qrx
