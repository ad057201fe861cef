#include "rsctools/data_def_gen.h"

#include <algorithm>
#include <unordered_map>

#include "frontend/constants.h"
#include "frontend/front_end.h"
#include "frontend/structures.h"
#include "tools/tool_msg.h"

namespace qrx {

namespace {

// A few lines of typedefs can double a definition again and again.
constexpr size_t kMaxItems = size_t{1} << 20;

constexpr std::string_view kUnevenBitFields = "Bitfields must be grouped evenly.";

// The item that stands for a scalar, a pointer or the unit of a bit field; DTYPE_NONE for any other type.
DataKind kindOf(TypeCode code) {
    switch (code) {
    case TypeCode::Char:
    case TypeCode::UnsignedChar: return DTYPE_CHAR;
    case TypeCode::Short:
    case TypeCode::UnsignedShort:
    case TypeCode::BitField16: return DTYPE_SHORT;
    case TypeCode::Long:
    case TypeCode::UnsignedLong:
    case TypeCode::BitField32:
    case TypeCode::Pointer:
    case TypeCode::FarPointer: return DTYPE_LONG;
    case TypeCode::Double: return DTYPE_DOUBLE;
    default: return DTYPE_NONE;
    }
}

DataKind kindOfSize(u32 size) {
    for (const DataKind kind : {DTYPE_CHAR, DTYPE_SHORT, DTYPE_DOUBLE}) {
        if (dataDef_naturalSize(kind) == size) return kind;
    }
    return DTYPE_LONG;
}

std::string_view nameOf(const MemberRecord& member) { return member.name ? member.name->name : std::string_view(); }

// Where an object lies, as far as its scalar items tell it.
struct Place {
    std::string_view name{};
    u32 alignment = 0;
    DataKind opens = DTYPE_NONE;  // the class of the structure whose first member it is
    bool inArray = false;
};

// Each routine that writes answers its share in the last word of an enclosing array's item. In that word an inner
// array, with all of its element, counts as one.
class Generator {
public:
    Generator(FrontEnd& fe, DefinedData data) : fe_(fe), data_(data) {}

    GeneratedDef generate(const TypeRecord& type) && {
        writeObject(type, {.alignment = decl_typeAlignment(fe_, &type)});
        return {std::move(items_), !failed_};
    }

private:
    i32 writeObject(const TypeRecord& type, const Place& place);
    i32 dataDefGen_writeArray(const TypeRecord& array, Place place, GeneratedItem::Role role);
    i32 writeStruct(const TypeRecord& structure, bool inArray);
    i32 dataDefGen_writeMembers(const TypeRecord& structure, bool inArray);
    i32 dataDefGen_writeBitFields(const MemberRecord*& member, Place place);
    i32 writeClosingByte(const TypeRecord& structure, bool inArray);
    void dataDefGen_writeMember(DataKind kind, i32 byteOrder, const Place& place,
                                GeneratedItem::Role role = GeneratedItem::Role::Member);
    void dataDefGen_writeStructStart(i32 alignment, DataKind structClass);
    void dataDefGen_writeStructEnd(i32 alignment, DataKind firstMemberClass, DataKind structClass);

    DataKind classOf(const TypeRecord& type);
    ItemLayout layoutOf(DataKind kind) const { return *dataFmt_itemLayout(kind, fe_.dataProps.current); }
    void add(const GeneratedItem& item);
    void fail(std::string_view text);

    FrontEnd& fe_;
    DefinedData data_;
    std::vector<GeneratedItem> items_;
    std::unordered_map<const TypeRecord*, DataKind> classes_;
    bool failed_ = false;
};

i32 Generator::writeObject(const TypeRecord& type, const Place& place) {
    if (type_isArray(type)) return dataDefGen_writeArray(type, place, GeneratedItem::Role::Member);
    if (type.code == TypeCode::Struct) return writeStruct(type, place.inArray);
    if (type.code == TypeCode::Union) fail("a data definition cannot be generated for a UNION");

    const DataKind kind = kindOf(type.code);
    if (kind == DTYPE_NONE) return 0;
    dataDefGen_writeMember(kind, data_ == DefinedData::Resource ? type.byteOrder : layoutOf(kind).attribute, place);
    return 1;
}

i32 Generator::dataDefGen_writeArray(const TypeRecord& array, Place place, GeneratedItem::Role role) {
    const bool hasCountWord = array.count == kUnsizedArray;
    if (hasCountWord) {
        if (data_ == DefinedData::Memory) fail("a data definition cannot be generated for a variable-length array");
        Place countPlace = place;
        countPlace.alignment = dataDef_naturalSize(DTYPE_LONG);
        dataDefGen_writeMember(DTYPE_LONG, layoutOf(DTYPE_LONG).attribute, countPlace, GeneratedItem::Role::CountWord);
    }
    const i32 count = hasCountWord ? kCountFromData : array.count;
    const size_t position = items_.size();
    add({DataDefEntry::array(count, 0), place.name, role});
    if (failed_) return 0;

    // The count words of inner arrays come round again, and must not be aligned like the structure each time.
    const TypeRecord& element = *array.target;
    if (element.variableSize) place.opens = DTYPE_NONE;
    place.inArray = true;
    const i32 itemsPerElement = type_isArray(element)
                                    ? dataDefGen_writeArray(element, place, GeneratedItem::Role::FurtherDimension)
                                    : writeObject(element, place);
    items_[position].entry = DataDefEntry::array(count, itemsPerElement);
    return hasCountWord ? 2 : 1;
}

i32 Generator::writeStruct(const TypeRecord& structure, bool inArray) {
    if (!structure.members) return 0;
    const DataKind structClass = classOf(structure);
    dataDefGen_writeStructStart(structure.alignment, structClass);
    i32 items = dataDefGen_writeMembers(structure, inArray);
    items += writeClosingByte(structure, inArray);
    dataDefGen_writeStructEnd(structure.alignment, classOf(*structure.members->type), structClass);
    return items + 2;
}

i32 Generator::dataDefGen_writeMembers(const TypeRecord& structure, bool inArray) {
    i32 items = 0;
    for (const MemberRecord* member = structure.members; member && !failed_;) {
        const Place place{nameOf(*member), decl_typeAlignment(fe_, member->type),
                          member == structure.members ? classOf(structure) : DTYPE_NONE, inArray};
        if (type_isBitField(member->type->code)) {
            items += dataDefGen_writeBitFields(member, place);
        } else {
            items += writeObject(*member->type, place);
            member = member->next;
        }
    }
    return items;
}

// Takes the run of fields with one size of unit that begins at `member`. Only whole units lie alike in all formats, and
// they are filled from the lowest bit of their first byte, which makes them little-endian everywhere.
i32 Generator::dataDefGen_writeBitFields(const MemberRecord*& member, Place place) {
    const TypeCode unit = member->type->code;
    const DataKind kind = kindOf(unit);
    const i32 unitBits = static_cast<i32>(dataDef_naturalSize(kind)) * kBitsPerByte;
    i32 units = 0;
    i32 bits = 0;
    for (; member && member->type->code == unit; member = member->next) {
        const i32 width = member->type->count;
        if (bits == 0) place.name = nameOf(*member);
        if (width == 0 && bits != 0) fail(kUnevenBitFields);
        bits += width;
        if (bits != unitBits) continue;
        dataDefGen_writeMember(kind, kind == DTYPE_SHORT ? i32{ATTR_S_LE} : i32{ATTR_L_LE}, place);
        place.opens = DTYPE_NONE;
        bits = 0;
        ++units;
    }
    if (bits != 0) fail(kUnevenBitFields);
    if (units > 0) return units;

    // Fields of width 0 alone only align what follows them, as an empty structure does.
    dataDefGen_writeStructStart(layoutOf(kind).alignment, kind);
    dataDefGen_writeStructEnd(layoutOf(kind).alignment, kind, kind);
    return 2;
}

// In a structure's size, a bit field of width 0 that ends it counts for a byte.
i32 Generator::writeClosingByte(const TypeRecord& structure, bool inArray) {
    const MemberRecord* last = structure.members;
    while (last->next) last = last->next;
    if (structure.variableSize || !type_isBitField(last->type->code) || last->type->count != 0) return 0;
    return writeObject(fe_.types.charType, {.alignment = 1, .inArray = inArray});
}

void Generator::dataDefGen_writeMember(DataKind kind, i32 byteOrder, const Place& place, GeneratedItem::Role role) {
    const bool first = place.opens != DTYPE_NONE;
    const i32 alignment = layoutOf(first ? place.opens : kindOfSize(place.alignment)).alignment;
    const i32 flags = (first ? FIRSTMEM | S_ALIGN(place.opens) : 0) | (place.inArray ? ARRAYMEM : 0);
    add({DataDefEntry::scalar(kind, alignment, byteOrder, flags), place.name, role});
}

void Generator::dataDefGen_writeStructStart(i32 alignment, DataKind structClass) {
    add({DataDefEntry::structBegin(alignment, structClass)});
}

void Generator::dataDefGen_writeStructEnd(i32 alignment, DataKind firstMemberClass, DataKind structClass) {
    add({DataDefEntry::structEnd(alignment, firstMemberClass, structClass)});
}

// The kind of a type's widest scalar. An array goes by its elements; in a structure the count words count too.
DataKind Generator::classOf(const TypeRecord& type) {
    const TypeRecord& element = type_innermostElement(type);
    if (!type_isAggregate(element.code)) return std::max(kindOf(element.code), DTYPE_CHAR);
    if (const auto known = classes_.find(&element); known != classes_.end()) return known->second;

    DataKind widest = element.variableSize ? DTYPE_LONG : DTYPE_CHAR;
    for (const MemberRecord* member = element.members; member; member = member->next) {
        widest = std::max(widest, classOf(*member->type));
    }
    return classes_[&element] = widest;
}

void Generator::add(const GeneratedItem& item) {
    if (items_.size() == kMaxItems) fail("a data definition cannot be generated for so large a type");
    if (!failed_) items_.push_back(item);
}

void Generator::fail(std::string_view text) {
    if (std::exchange(failed_, true)) return;
    toolMsg_printErr("%s(%d): %s\n", pp_currentFile(fe_.pp), pp_currentLine(fe_.pp), text);
}

}  // namespace

GeneratedDef dataDefGen_generate(FrontEnd& fe, const TypeRecord& type, DefinedData data) {
    return Generator(fe, data).generate(type);
}

}  // namespace qrx
