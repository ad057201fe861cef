#include "frontend/layout.h"

#include <algorithm>

#include "frontend/constants.h"
#include "frontend/front_end.h"
#include "tools/numbers.h"

namespace qrx {

namespace {

// A "[]" array, which a typedef can make a member, takes no room.
i32 roomOf(FrontEnd& fe, const TypeRecord& type) { return std::max(type_sizeOf(fe, &type), 0); }

// Places the members of a structure one after the other.
class StructLayout {
public:
    explicit StructLayout(FrontEnd& fe) : fe_(fe) {}

    void place(MemberRecord& member) {
        TypeRecord& type = *member.type;
        const TypeRecord* const unit = type_isBitField(type.code) ? type_bitFieldUnit(fe_, type) : nullptr;
        if (!unit) {
            placeWhole(member);
        } else if (type.count == 0) {
            closeUnit(member, *unit);
        } else {
            placeBits(member, *unit);
        }
        previousUnit_ = unit;
    }

    // Where the last member ends.
    i64 end() const { return end_; }

private:
    // Leaves a byte that is partly used, and pads.
    void alignTo(i32 alignment) {
        if (usedBits_ != 0) ++offset_;
        usedBits_ = 0;
        offset_ += decl_alignPadding(offset_, alignment);
    }

    void placeWhole(MemberRecord& member) {
        if (previousUnit_) alignTo(previousUnit_->alignment);
        alignTo(member.type->alignment);
        member.offset = static_cast<i32>(offset_);
        end_ = offset_ + roomOf(fe_, *member.type);
        pastVariableSize_ |= type_hasVariableSize(*member.type);
        if (!pastVariableSize_) offset_ = end_;
    }

    // A bit field of width 0. As the last member it counts for a byte.
    void closeUnit(MemberRecord& member, const TypeRecord& unit) {
        if (previousUnit_ && fe_.dialect.grammar.zeroWidthClosesAnyUnit) alignTo(previousUnit_->alignment);
        alignTo(unit.alignment);
        member.offset = static_cast<i32>(offset_);
        end_ = offset_ + 1;
    }

    void placeBits(MemberRecord& member, const TypeRecord& unit) {
        TypeRecord& field = *member.type;
        const bool beginsRun = previousUnit_ != &unit;
        if (beginsRun) alignTo((previousUnit_ ? *previousUnit_ : fe_.types.unsignedShortType).alignment);

        i64 unitStart = offset_ & -i64{unit.alignment};
        i64 position = usedBits_ + kBitsPerByte * (offset_ - unitStart);
        if (position + field.count > type_scalarSize(unit.code) * kBitsPerByte || (beginsRun && position != 0)) {
            unitStart += unit.alignment;
            position = 0;
        }
        member.offset = static_cast<i32>(unitStart);
        field.bitOffset = static_cast<u8>(position);

        const i64 endBit = position + field.count;
        offset_ = unitStart + endBit / kBitsPerByte;
        usedBits_ = endBit % kBitsPerByte;
        end_ = offset_ + (usedBits_ != 0 ? 1 : 0);
    }

    FrontEnd& fe_;
    i64 offset_ = 0;
    i64 usedBits_ = 0;  // of the byte at offset_
    i64 end_ = 0;
    const TypeRecord* previousUnit_ = nullptr;  // if the member before was a bit field
    bool pastVariableSize_ = false;
};

i64 layOutStruct(FrontEnd& fe, TypeRecord& structure) {
    StructLayout layout(fe);
    for (MemberRecord* member = structure.members; member; member = member->next) layout.place(*member);
    return layout.end() + decl_alignPadding(layout.end(), structure.alignment);
}

// A union is not padded.
i64 sizeOfUnion(FrontEnd& fe, const TypeRecord& aggregate) {
    i32 size = 0;
    for (const MemberRecord* member = aggregate.members; member; member = member->next) {
        size = std::max(size, roomOf(fe, *member->type));
    }
    return size;
}

// An array may have been declared before its element was defined, so its own depth will not do.
i32 depthOf(const TypeRecord* type) {
    i32 dimensions = 0;
    for (; type_isArray(*type); type = type->target) ++dimensions;
    return dimensions + type->depth;
}

}  // namespace

void decl_layoutMembers(FrontEnd& fe, TypeRecord& aggregate) {
    i32 depth = 0;
    for (const MemberRecord* member = aggregate.members; member; member = member->next) {
        depth = std::max(depth, depthOf(member->type));
        aggregate.variableSize |= type_hasVariableSize(*member->type);
    }
    type_setDepth(aggregate, depth + 1);
    aggregate.alignment = decl_maxMemberAlign(aggregate.members);
    if (aggregate.variableSize) aggregate.alignment = std::max<u8>(aggregate.alignment, kWordSize);

    const std::optional<i32> size =
        narrow<i32>(aggregate.code == TypeCode::Struct ? layOutStruct(fe, aggregate) : sizeOfUnion(fe, aggregate));
    if (!size) diag_error(fe, kTypeTooLarge);
    aggregate.size = size.value_or(1);
}

u8 decl_typeAlignment(const FrontEnd& fe, const TypeRecord* type) {
    while (type->alignment == 0 && (type_isArray(*type) || type->code == TypeCode::Class)) type = type->target;
    if (type->alignment != 0) return type->alignment;
    if (type_isAggregate(type->code)) return decl_maxMemberAlign(type->members);
    return (type->code == TypeCode::BitField16 ? fe.types.shortType : fe.types.longType).alignment;
}

u8 decl_maxMemberAlign(const MemberRecord* members) {
    u8 largest = 0;
    for (; members; members = members->next) largest = std::max(largest, members->type->alignment);
    return largest;
}

}  // namespace qrx
