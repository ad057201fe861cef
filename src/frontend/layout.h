// Alignments, and the layout of members for the data properties in force.
#pragma once

#include "frontend/types.h"

namespace qrx {

// Gives the members of a structure or union their offsets, and the type its alignment and size.
void decl_layoutMembers(FrontEnd& fe, TypeRecord& aggregate);

u8 decl_typeAlignment(const FrontEnd& fe, const TypeRecord* type);
u8 decl_maxMemberAlign(const MemberRecord* members);

// The bytes that bring an offset to a multiple of the alignment.
constexpr i32 decl_alignPadding(i64 offset, i32 alignment) {
    const i64 padding = alignment - (offset & (alignment - 1));
    return padding == alignment || padding < 0 ? 0 : static_cast<i32>(padding);
}

}  // namespace qrx
