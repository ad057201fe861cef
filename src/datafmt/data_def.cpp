/*
 * Reads and writes definition resources, supplies the two built-in definitions, rewrites a
 * definition for a platform's layout and spells its words for resource source. Items read from a
 * resource are a view of its bytes, while binding works on a copy, so the input and the shared
 * built-in tables stay as they were. Binding takes alignments and byte orders from
 * dataFmt_itemLayout, which maps a kind to what a platform's properties say of it.
 */
#include "datafmt/data_def.h"

#include <algorithm>
#include <array>

#include "tools/text_format.h"

namespace qrx {

namespace {

// The flags of a first member whose structure has a long as its widest scalar: 2 | 3 << 2 = 14.
constexpr i32 kStartsRecord = FIRSTMEM | S_ALIGN(DTYPE_LONG);

constexpr DataDefEntry packedLong(i32 flags) { return DataDefEntry::scalar(DTYPE_LONG, 1, ATTR_L_LE, flags); }

// The shape that dataDef_toResource writes: a 32-bit count, then entries of four longs each, hence
// 4 items per element.
constexpr std::array kDataDefDefinition{
    packedLong(kStartsRecord),               // the number of items
    DataDefEntry::array(kCountFromData, 4),  // the items:
    packedLong(kStartsRecord | ARRAYMEM),    //   kind
    packedLong(ARRAYMEM),                    //   alignment
    packedLong(ARRAYMEM),                    //   attribute
    packedLong(ARRAYMEM),                    //   flags
};

// Six items follow the outer array but its element counts only 4, because each inner array counts
// as one together with its own element.
constexpr std::array kAliasListDefinition{
    packedLong(kStartsRecord),                         // words per entry
    packedLong(0),                                     // the number of entries
    DataDefEntry::array(kCountFromData, 4),            // the entries:
    packedLong(kStartsRecord | ARRAYMEM),              //   the number of words
    DataDefEntry::array(kCountFromData, 1),            //   the words
    packedLong(kStartsRecord | ARRAYMEM),              //
    packedLong(ARRAYMEM),                              //   the length of the text
    DataDefEntry::array(kCountFromData, 1),            //   the text
    DataDefEntry::scalar(DTYPE_CHAR, 1, 0, ARRAYMEM),  //
};

std::string_view nameAt(std::initializer_list<std::string_view> names, i32 index) {
    return index >= 0 && index < std::ssize(names) ? std::data(names)[index] : std::string_view();
}

// Leaves the alignment alone if the kind has no layout, as with a structure class of 0.
void alignLike(DataDefEntry& item, DataKind kind, const DataProps& props) {
    if (const std::optional<ItemLayout> layout = dataFmt_itemLayout(kind, props)) item.alignment = layout->alignment;
}

}  // namespace

std::optional<DataDefView> dataDef_itemsOf(ByteView resource) {
    const std::optional<il32> count = resource.read<il32>(0);
    if (!count) return std::nullopt;
    // A negative count is read as 0; widened as it is, -1 would become the largest 64-bit length.
    return resource.records<DataDefEntry>(sizeof *count, static_cast<u64>(std::max(count->get(), 0)));
}

std::vector<u8> dataDef_toResource(DataDefView items) {
    ByteBuffer resource;
    resource.append(ul32(static_cast<u32>(items.size())));
    resource.appendBytes(bytesOfAll(items));
    return resource.release();
}

DataDefView dataFmt_builtinDataDef(u32 type) {
    if (type == kDataDefType) return kDataDefDefinition;
    if (type == kAliasListType) return kAliasListDefinition;
    return {};
}

std::optional<ItemLayout> dataFmt_itemLayout(DataKind kind, const DataProps& props) {
    switch (kind) {
    case DTYPE_CHAR:
    case DTYPE_VOID: return ItemLayout{props.charAlign, 0};
    case DTYPE_SHORT: return ItemLayout{props.shortAlign, props.shortByteOrder.get()};
    case DTYPE_LONG: return ItemLayout{props.longAlign, props.longByteOrder.get()};
    case DTYPE_DOUBLE: return ItemLayout{props.doubleAlign, props.doubleFormat.get()};
    default: return std::nullopt;
    }
}

DataDef dataDef_bindFormat(DataDefView items, const DataProps& props) {
    DataDef bound(items.begin(), items.end());
    for (DataDefEntry& item : bound) {
        // Arrays and voids match neither branch and keep their words. An array's attribute is its
        // length, which a byte order must not overwrite.
        if (dataDef_isScalar(item.kind)) {
            // A structure begins where its first member does, so that member takes the structure's
            // alignment: a char that opens a structure with a long gets 4 in the native layout and
            // 2 in the Mac one.
            alignLike(item, item.isFirstMember() ? item.enclosingClass() : item.kind.get(), props);
            // The dereference relies on dataFmt_itemLayout having a case for each scalar kind.
            item.attribute = dataFmt_itemLayout(item.kind, props)->attribute;
        } else if (item.kind == DTYPE_STRUCT || item.kind == DTYPE_ENDSTRUCT) {
            alignLike(item, item.structClass(), props);
        }
    }
    return bound;
}

std::string_view dataDef_kindName(DataKind kind) {
    return nameAt({"", "DTYPE_CHAR", "DTYPE_SHORT", "DTYPE_LONG", "DTYPE_DOUBLE", "DTYPE_ARRAY", "DTYPE_VOID",
                   "DTYPE_STRUCT", "DTYPE_ENDSTRUCT"},
                  kind);
}

std::string_view dataDef_attributeName(DataKind kind, i32 attribute) {
    switch (kind) {
    case DTYPE_CHAR: return "0";
    case DTYPE_SHORT: return nameAt({"ATTR_S_LE", "ATTR_S_BE"}, attribute);
    case DTYPE_LONG: return nameAt({"ATTR_L_LE", "ATTR_L_ME", "ATTR_L_BE"}, attribute);
    case DTYPE_DOUBLE: return nameAt({"ATTR_D_LE", "ATTR_D_BE", "ATTR_D_VD"}, attribute);
    default: return {};
    }
}

std::string dataDef_flagsText(const DataDefEntry& scalar) {
    if (!scalar.isFirstMember()) return scalar.isArrayMember() ? "ARRAYMEM" : "0";
    return text_format("FIRSTMEM | S_ALIGN(%s) %s", dataDef_kindName(scalar.enclosingClass()),
                       scalar.isArrayMember() ? "| ARRAYMEM" : "");
}

}  // namespace qrx
