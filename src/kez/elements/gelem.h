// The class layers of graphic elements, of those among them that are placed at an origin, and of the non-graphic
// elements that open a design file.
#pragma once

#include <optional>

#include "kez/elements/dhdr.h"

namespace qrx::kez {

class GElem : public DHdr {
public:
    using DHdr::DHdr;

    // The stored range, with each axis put in order.
    Range computeRange(const ElementContext& element) const override;

    std::string_view levelName(const ElementContext& element) const override;
    void statistics(const ElementContext& element, ElementStatistics& totals) const override;
    VerifyVerdict verify(const ElementContext& element, const VerifySettings& settings) const override;
    VerifyVerdict quickCheck(const ElementContext& element, const VerifySettings& settings) const override;
    bool fix(ElementContext& element, const RepairActions& actions) const override;
};

class AbsPoint : public GElem {
public:
    using GElem::GElem;

    // In degrees, in a 2D file.
    virtual double rotationAngle(const ElementContext&) const { return 0; }

    // In a 3D file; null for a class without a rotation.
    virtual const DgnQuaternion* rotationData(const ElementContext&) const { return nullptr; }

    // The offset of the origin in the element.
    virtual std::optional<size_t> originData(const ElementContext&) const { return std::nullopt; }
};

class NGElem : public EHdr {
public:
    using EHdr::EHdr;

    Range computeRange(const ElementContext& element) const override;
    VerifyVerdict verify(const ElementContext& element, const VerifySettings& settings) const override;
    NestingCheck checkNesting(const ElementContext& element) const override;
    RangeCheck checkRange(const ElementContext& element) const override { return ehdr_checkRangeExact(element); }
    VerifyVerdict quickCheck(const ElementContext& element, const VerifySettings& settings) const override;
    VerifyVerdict checkSizePlausible(const ElementContext& element) const override;
};

}  // namespace qrx::kez
