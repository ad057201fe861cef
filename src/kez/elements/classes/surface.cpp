/*
 * Names the types of surfaces and solids, prints their header data and lists the elements they may
 * contain. AbsSurf::print does the shared output and gets the wording through the virtual
 * surfaceTypeName, since surfaces and solids number their types differently.
 */
#include "kez/elements/classes/surface.h"

#include "kez/support/terminal.h"

namespace qrx::kez {

TypeSet AbsSurf::componentTypes() const {
    return bitVec_of<kTypeCount>({kLineType, kLineStringType, kShapeType, kCurveType, kComplexChainType,
                                  kComplexShapeType, kEllipseType, kArcType, kSurfaceType, kSolidType, kPoleType,
                                  kBsplineSurfaceType, kBoundaryType, kKnotType, kBsplineCurveType, kWeightType});
}

void AbsSurf::print(const ElementContext& header, const DisplaySettings& settings) const {
    CNel::print(header, settings);
    // A shorter header lacks the type and boundary bytes read below.
    if (header.size() < sizeof(SurfaceRecord)) return;

    if (settings.shows(Qualifier::Parameters)) {
        const u32 type = surfaceType(header);
        term_output(kAbsSurf<"TYPE">, type, msgFac_text(surfaceTypeName(type)));
    }
    if (settings.shows(Qualifier::NumberOf)) term_output(kAbsSurf<"NUMBEROF">, boundaryCount(header));
}

CondValue Surf::surfaceTypeName(u32 type) const {
    // Types 0 to 9 have a row. Others, such as 10, borrow the unknown text of the solids.
    return msgFac_rowOfSeries(kSurf<"TYPE0">, kSurf<"TYPE9">, type).value_or(kSolid<"UNK">);
}

CondValue Solid::surfaceTypeName(u32 type) const {
    // A solid of revolution may also carry the number that a surface of revolution has.
    constexpr u32 kSurfaceOfRevolution = 8;
    // Must come before the series lookup, which ends at type 2 and would call 8 unknown.
    if (type == kSurfaceOfRevolution) return kSolid<"TYPE1">;
    return msgFac_rowOfSeries(kSolid<"TYPE0">, kSolid<"TYPE2">, type).value_or(kSolid<"UNK">);
}

}  // namespace qrx::kez
