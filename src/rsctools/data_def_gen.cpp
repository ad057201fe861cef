#include "rsctools/data_def_gen.h"

#include <algorithm>
#include <unordered_map>

#include "frontend/constants.h"
#include "frontend/front_end.h"
#include "frontend/structures.h"
#include "rsctools/member_track.h"
#include "tools/numbers.h"
#include "tools/tool_msg.h"

namespace qrx {

namespace {

// A few lines of typedefs can double a definition again and again.
constexpr size_t kMaxItems = size_t{1} << 20;

constexpr i32 kItemsAroundStruct = 2;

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

i32 bitsOf(TypeCode code) { return static_cast<i32>(dataDef_naturalSize(kindOf(code))) * kBitsPerByte; }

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
    AlignmentRange reach{};       // the alignments that lead there
    DataKind opens = DTYPE_NONE;  // the class of the structure whose first member it is
    bool inArray = false;
};

// The bit fields that share a unit.
struct Unit {
    const MemberRecord* first = nullptr;
    i32 bits = 0;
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
    Place elementPlace(const TypeRecord& array, Place place) const;
    i32 writeStruct(const TypeRecord& structure, const Place& place);
    i32 dataDefGen_writeMembers(const TypeRecord& structure, const Place& structPlace);
    i32 dataDefGen_writeBitFields(const MemberRecord*& member, Place place, MemberTrack& track);
    i32 writeUnit(const Unit& unit, Place place, MemberTrack& track);
    i32 writePadded(const TypeRecord& field, i32 bytes);
    i32 writeClosingByte(const MemberRecord& last, bool inArray, MemberTrack& track);
    bool alignsAnyway(const MemberRecord* before, const MemberRecord* after, DataKind kind);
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
    if (type.code == TypeCode::Struct) return writeStruct(type, place);
    if (type.code == TypeCode::Union) fail("a data definition cannot be generated for a UNION");

    const DataKind kind = kindOf(type.code);
    if (kind == DTYPE_NONE) return 0;
    dataDefGen_writeMember(kind, data_ == DefinedData::Memory ? layoutOf(kind).attribute : type.byteOrder, place);
    return 1;
}

i32 Generator::dataDefGen_writeArray(const TypeRecord& array, Place place, GeneratedItem::Role role) {
    const bool hasCountWord = array.count == kUnsizedArray;
    if (hasCountWord) {
        if (data_ == DefinedData::Memory) fail("a data definition cannot be generated for a variable-length array");
        Place countPlace = place;
        countPlace.alignment = dataDef_naturalSize(DTYPE_LONG);
        if (place.opens == DTYPE_NONE) countPlace.reach = {};
        dataDefGen_writeMember(DTYPE_LONG, layoutOf(DTYPE_LONG).attribute, countPlace, GeneratedItem::Role::CountWord);
    }
    const i32 count = hasCountWord ? kCountFromData : array.count;
    const size_t position = items_.size();
    add({DataDefEntry::array(count, 0), place.name, role});
    if (failed_) return 0;

    const TypeRecord& element = *array.target;
    if (!type_isComplete(element)) fail("a data definition cannot be generated for an array of an incomplete type");
    place = elementPlace(array, place);
    const i32 itemsPerElement = type_isArray(element)
                                    ? dataDefGen_writeArray(element, place, GeneratedItem::Role::FurtherDimension)
                                    : writeObject(element, place);
    items_[position].entry = DataDefEntry::array(count, itemsPerElement);
    return hasCountWord ? 2 : 1;
}

Place Generator::elementPlace(const TypeRecord& array, Place place) const {
    const TypeRecord& element = *array.target;
    place.inArray = true;

    // The count words of inner arrays come round again, and must not be aligned like the structure each time.
    if (type_hasVariableSize(element)) place.opens = DTYPE_NONE;
    if (array.count != kUnsizedArray) return place;

    // Behind a count word, a first member's alignment is taken to be no more than the size of its scalars.
    const i32 alignment = decl_typeAlignment(fe_, &element);
    const auto size = static_cast<i32>(dataDef_naturalSize(kindOf(type_innermostElement(element).code)));
    if (alignment > std::max(size, kWordSize)) place.opens = DTYPE_NONE;
    place.reach = AlignmentRange::only(alignment);
    if (place.opens != DTYPE_NONE && alignment >= size) place.reach.most = AlignmentRange::kAny;
    return place;
}

i32 Generator::writeStruct(const TypeRecord& structure, const Place& place) {
    if (!structure.members) return 0;
    const DataKind structClass = classOf(structure);
    dataDefGen_writeStructStart(structure.alignment, structClass);
    const i32 items = dataDefGen_writeMembers(structure, place);
    dataDefGen_writeStructEnd(structure.alignment, classOf(*structure.members->type), structClass);
    return items + kItemsAroundStruct;
}

i32 Generator::dataDefGen_writeMembers(const TypeRecord& structure, const Place& structPlace) {
    const bool inArray = structPlace.inArray;
    MemberTrack track(inArray ? structure.alignment : structPlace.reach.most);
    i32 items = 0;
    const MemberRecord* before = nullptr;
    for (const MemberRecord* member = structure.members; member && !failed_; member = member->next) {
        const TypeRecord& type = *member->type;
        const u8 alignment = decl_typeAlignment(fe_, &type);
        Place place{nameOf(*member), alignment, {}, before ? DTYPE_NONE : classOf(structure), inArray};
        if (!type_isBitField(type.code)) {
            place.reach = type_hasVariableSize(type) ? track.passVariable(alignment)
                                                     : track.pass(member->offset, type_sizeOf(fe_, &type), alignment);
            items += writeObject(type, place);
        } else if (const i32 units = dataDefGen_writeBitFields(member, place, track); units > 0) {
            items += units;
        } else if (!alignsAnyway(before, member->next, kindOf(type.code))) {
            // Fields of width 0 alone only align what follows them.
            track.pass(member->offset, 0, alignment);
            items += writePadded(type, 0);
        }
        before = member;
    }
    return failed_ || structure.variableSize ? items : items + writeClosingByte(*before, inArray, track);
}

// In a structure's size, a bit field of width 0 that ends it counts for a byte.
i32 Generator::writeClosingByte(const MemberRecord& last, bool inArray, MemberTrack& track) {
    if (!type_isBitField(last.type->code) || last.type->count != 0) return 0;
    return writeObject(fe_.types.charType,
                       {.alignment = 1, .reach = track.pass(last.offset, 1, 1), .inArray = inArray});
}

// Takes the run of fields with one size of unit that begins at `member`, and leaves that at the last of them.
i32 Generator::dataDefGen_writeBitFields(const MemberRecord*& member, Place place, MemberTrack& track) {
    const TypeCode code = member->type->code;
    i32 items = 0;
    Unit unit;
    const auto closeUnit = [&] {
        if (unit.bits == 0) return;
        items += writeUnit(std::exchange(unit, {}), place, track);
        place.opens = DTYPE_NONE;
    };
    for (;; member = member->next) {
        const TypeRecord& field = *member->type;
        if (field.count == 0 || (unit.bits + field.count > bitsOf(code) && field.bitOffset == 0)) closeUnit();
        if (unit.bits == 0) unit.first = member;
        unit.bits += field.count;
        if (unit.bits >= bitsOf(code)) closeUnit();
        if (!member->next || member->next->type->code != code) break;
    }
    closeUnit();
    return items;
}

// Only whole units lie alike in all formats. They are filled from the lowest bit of their first byte, which makes them
// little-endian everywhere.
i32 Generator::writeUnit(const Unit& unit, Place place, MemberTrack& track) {
    const TypeRecord& field = *unit.first->type;
    const i32 offset = unit.first->offset + field.bitOffset / kBitsPerByte;
    const i32 bytes = roundUp(unit.bits, kBitsPerByte) / kBitsPerByte;
    if (unit.bits < bitsOf(field.code) && data_ == DefinedData::ReadBack) {
        track.pass(offset, roundUp(bytes, field.alignment), field.alignment);
        return writePadded(field, bytes);
    }
    if (unit.bits != bitsOf(field.code)) fail("Bitfields must be grouped evenly.");

    const DataKind kind = kindOf(field.code);
    place.name = nameOf(*unit.first);
    place.reach = track.pass(offset, bytes, field.alignment);
    dataDefGen_writeMember(kind, kind == DTYPE_SHORT ? i32{ATTR_S_LE} : i32{ATTR_L_LE}, place);
    return 1;
}

// So many plain bytes, as a structure that is aligned and padded like the field's unit.
i32 Generator::writePadded(const TypeRecord& field, i32 bytes) {
    const DataKind kind = kindOf(field.code);
    dataDefGen_writeStructStart(field.alignment, kind);
    for (i32 byte = 0; byte < bytes; ++byte) add({DataDefEntry::scalar(DTYPE_CHAR, 1, 0, 0)});
    dataDefGen_writeStructEnd(field.alignment, kind, kind);
    return bytes + kItemsAroundStruct;
}

// Whether the place between two members is aligned for `kind` in every format.
bool Generator::alignsAnyway(const MemberRecord* before, const MemberRecord* after, DataKind kind) {
    if (!before || (!type_hasVariableSize(*before->type) && classOf(*before->type) >= kind)) return true;
    return after && (type_hasVariableSize(*after->type) || classOf(*after->type) >= kind);
}

// The alignment is the one in force, as far as that leads to the data.
void Generator::dataDefGen_writeMember(DataKind kind, i32 byteOrder, const Place& place, GeneratedItem::Role role) {
    const bool first = place.opens != DTYPE_NONE;
    const AlignmentRange reach = data_ == DefinedData::Memory ? AlignmentRange() : place.reach;
    if (reach.least > reach.most) fail("a data definition cannot be generated for these alignments");
    const i32 alignment = reach.nearestTo(layoutOf(first ? place.opens : kindOfSize(place.alignment)).alignment);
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
    if (std::exchange(failed_, true) || data_ == DefinedData::ReadBack) return;
    toolMsg_printErr("%s(%d): %s\n", pp_currentFile(fe_.pp), pp_currentLine(fe_.pp), text);
}

}  // namespace

GeneratedDef dataDefGen_generate(FrontEnd& fe, const TypeRecord& type, DefinedData data) {
    return Generator(fe, data).generate(type);
}

}  // namespace qrx
