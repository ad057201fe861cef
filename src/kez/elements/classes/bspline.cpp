/*
 * Names the component types of B-spline headers and prints, measures and checks the components.
 * Verification takes one path: the base class judges first, then checkHeaderType adds whether the
 * enclosing header is of a type that may hold the component. Boundaries, knots and weights have
 * their range copied from that header, so the header's range must be right before theirs is
 * computed. Knots and weights share one class whose length comes from where the element's data
 * ends.
 */
#include "kez/elements/classes/bspline.h"

#include "kez/elements/value_format.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

constexpr u32 kFractionsOffset = sizeof(DisplayHeader);
constexpr u32 kFractionSize = sizeof(DgnLong);

// Boundaries belong under a surface alone, while poles, knots and weights may stand under a curve
// too.
constexpr TypeSet kSurfaceHeader = bitVec_of<kTypeCount>({kBsplineSurfaceType});
constexpr TypeSet kEitherHeader = bitVec_of<kTypeCount>({kBsplineSurfaceType, kBsplineCurveType});

// Adds to a component's verdict whether its header is one of these. One without a header fails the nesting rule.
VerifyVerdict checkHeaderType(VerifyVerdict verdict, const ElementContext& component, const TypeSet& allowed) {
    // The pointer is null for a component outside a header, so it is tested before the type is
    // read. A verdict already marked as ignored is passed on unchanged.
    const NestEntry* header = component.enclosingHeader();
    if (!verdict.ignored() && header && bitVec_isClear(allowed, static_cast<size_t>(header->type))) {
        verdict.report(kDgn<"HTYPWRONG">, header->type, component.type());
    }
    return verdict;
}

// Outside a header there is nothing to copy, and the range stored in the component itself is given
// back.
Range headerRange(const ElementContext& component) {
    return component.isNested() ? component.enclosingHeader()->range : component.getRange();
}

}  // namespace

// ---- Headers ----

TypeSet BCurv::componentTypes() const { return bitVec_of<kTypeCount>({kPoleType, kKnotType, kWeightType}); }

void BCurv::print(const ElementContext& header, const DisplaySettings& settings) const {
    BsplHdr::print(header, settings);
    const auto& curve = header.as<BsplineCurveRecord>();
    if (!header.holds(curve)) return;

    // The order is in the low four bits and the flags are above it, so a byte of 0x43 prints as
    // order 3.
    if (settings.shows(Qualifier::Parameters)) {
        term_output(kBCurv<"ORDER">, curve.orderAndFlags & BsplineCurveRecord::kOrderMask);
    }
    if (settings.shows(Qualifier::NumberOf)) term_output(kBCurv<"NUMBEROF">, curve.poleCount, curve.knotCount);
}

TypeSet BSurf::componentTypes() const {
    return bitVec_of<kTypeCount>({kPoleType, kBoundaryType, kKnotType, kBsplineCurveType, kWeightType});
}

// ---- Poles and boundaries ----

VerifyVerdict BPole::verify(const ElementContext& element, const VerifySettings& settings) const {
    return checkHeaderType(Vert::verify(element, settings), element, kEitherHeader);
}

PointList BBound::vertices(const ElementContext& element) const {
    return {.offset = sizeof(BoundaryRecord),
            .count = element.as<BoundaryRecord>().vertexCount,
            .axisCount = kPlaneAxisCount};
}

Range BBound::computeRange(const ElementContext& element) const { return headerRange(element); }

void BBound::print(const ElementContext& element, const DisplaySettings& settings) const {
    GElem::print(element, settings);
    const auto& boundary = element.as<BoundaryRecord>();
    if (!element.holds(boundary)) return;

    if (settings.shows(Qualifier::Parameters)) {
        term_output(kMessageOf<kBBoundFacility, "BOUNDARY">, boundary.boundaryNumber);
    }
    // The list comes last, so the boundary number stands between the general lines and the
    // vertices.
    printList(element, settings);
}

VerifyVerdict BBound::verify(const ElementContext& element, const VerifySettings& settings) const {
    return checkHeaderType(Vert::verify(element, settings), element, kSurfaceHeader);
}

// ---- Knots and weights ----

u32 BsplData::fractionCount(const ElementContext& element) const {
    // The larger of the two keeps the unsigned subtraction from wrapping: the fractions begin at
    // byte 36, so data that ends at byte 30 gives 36 - 36, a count of 0. The division drops a last
    // fraction that is cut short.
    return (std::max(dataEnd(element), kFractionsOffset) - kFractionsOffset) / kFractionSize;
}

// Built from the rounded count, so it is never less than the display header and leaves out odd
// bytes after the last whole fraction.
u32 BsplData::dataSize(const ElementContext& element) const {
    return kFractionsOffset + fractionCount(element) * kFractionSize;
}

Range BsplData::computeRange(const ElementContext& element) const { return headerRange(element); }

void BsplData::print(const ElementContext& element, const DisplaySettings& settings) const {
    GElem::print(element, settings);
    if (settings.shows(Qualifier::PointData) && hasDisplayHeader(element)) {
        term_output(heading());
        valFmt_fractions(element.array<DgnLong>(kFractionsOffset, fractionCount(element)));
    }
}

VerifyVerdict BsplData::verify(const ElementContext& element, const VerifySettings& settings) const {
    return checkHeaderType(GElem::verify(element, settings), element, kEitherHeader);
}

}  // namespace qrx::kez
