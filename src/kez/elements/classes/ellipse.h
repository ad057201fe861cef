// Ellipses, and arcs of them.
#pragma once

#include "kez/elements/classes/placement.h"

namespace qrx::kez {

// ---- Records ----

struct SemiAxes {
    DgnDouble primary;
    DgnDouble secondary;
};

// The parts that depend on the dimension come last, so the axes have the same offset in 2D and 3D.
// That is why axes() can read them through the Plane record in either kind of file. Keep new
// dimension-dependent members behind them.
template <typename Dimension>
struct EllipseRecord {
    DisplayHeader display;
    SemiAxes axes;
    typename Dimension::Rotation rotation;
    typename Dimension::DoublePoint origin;
};
// The 20 bytes between the two sizes lie in the rotation and the origin alone.
static_assert(sizeof(EllipseRecord<Plane>) == 72 && sizeof(EllipseRecord<Space>) == 92);

template <typename Dimension>
struct ArcRecord {
    DisplayHeader display;
    // Unlike the sweep, this goes to the angle conversion as it is, with no special value.
    DgnLong startAngle;
    DgnLong sweepAngle;  // a sign bit and a magnitude, where 0 stands for a full turn
    SemiAxes axes;
    typename Dimension::Rotation rotation;
    typename Dimension::DoublePoint origin;
};
// Each is 8 bytes more than the ellipse's record, for the two angles. They stand before the axes
// and so move everything behind them.
static_assert(sizeof(ArcRecord<Plane>) == 80 && sizeof(ArcRecord<Space>) == 100);

// ---- Texts ----

// clang-format off
inline constexpr auto kAbsEllipFacility = msgFac_texts("AbsEllip", 0x8CF, {
    {"AXISS", "                 Axis: primary = %s, secondary = %s"},
    {"AXISF", "                 Axis: primary = %.3lf, secondary = %.3lf"},
    {"CIRCULAR", "circular %s"},
});
inline constexpr auto kArcFacility = msgFac_texts("Arc", 0x93C, {
    {"NAME", "ARC"},
    {"ANGLE", "                 Angle: start = %.3lf,%s sweep = %.3lf"},
    {"NEGATIVE", " negative"},
});
inline constexpr auto kEllipseFacility = msgFac_texts("Ellipse", 0x93B, {{"NAME", "ELLIPSE"}});
// clang-format on
template <FixedText Keyword>
inline constexpr auto kAbsEllip = kMessageOf<kAbsEllipFacility, Keyword>;
template <FixedText Keyword>
inline constexpr auto kArc = kMessageOf<kArcFacility, Keyword>;

// ---- Classes ----

class AbsEllip : public AbsPoint {
public:
    using AbsPoint::AbsPoint;

    // Reads the record without a look at the element's size. The print methods therefore compare
    // the size before they call printGeometry.
    double primaryAxis(const ElementContext& element) const { return axes(element).primary; }
    double secondaryAxis(const ElementContext& element) const { return axes(element).secondary; }

    // In degrees.
    virtual double startAngle(const ElementContext&) const { return 0; }
    // Together with the start at 0 this describes the whole curve, which is all that Ellipse
    // needs. Arc overrides both.
    virtual double sweepAngle(const ElementContext&) const { return kDegreesPerTurn; }

    // Follows exactRange, so a change there also alters this range.
    Range computeRange(const ElementContext& element) const override { return range_clamp(exactRange(element)); }
    ExactRange exactRange(const ElementContext& element) const override;
    std::string displayName(const ElementContext& element) const override;
    RangeCheck checkRange(const ElementContext& element) const override { return ehdr_checkRangeStrict(element); }

protected:
    // Each class reads its own record, because the axes of an arc lie further back than those of
    // an ellipse. The result refers to the element's data and must not outlive it.
    virtual const SemiAxes& axes(const ElementContext& element) const = 0;

    // In a 2D file z is 0.
    ExactPoint origin(const ElementContext& element) const;

    // Axes, rotation and origin, as far as the settings ask for them.
    void printGeometry(const ElementContext& element, const DisplaySettings& settings) const;
};

class Ellipse : public Placed<EllipseRecord, AbsEllip> {
public:
    using Placed::Placed;

    void print(const ElementContext& element, const DisplaySettings& settings) const override;
    VerifyVerdict verify(const ElementContext& element, const VerifySettings& settings) const override;

protected:
    const SemiAxes& axes(const ElementContext& element) const override {
        return element.as<EllipseRecord<Plane>>().axes;
    }
};

class Arc : public Placed<ArcRecord, AbsEllip> {
public:
    using Placed::Placed;

    // exactRange calls this and sweepAngle through the base class, so both must answer in degrees,
    // and the sweep must carry its sign.
    double startAngle(const ElementContext& element) const override;
    double sweepAngle(const ElementContext& element) const override;

    void print(const ElementContext& element, const DisplaySettings& settings) const override;
    VerifyVerdict verify(const ElementContext& element, const VerifySettings& settings) const override;
    PropertyCheck checkProperties(u16 properties) const override { return checkPropertiesWithoutHole(properties); }

protected:
    const SemiAxes& axes(const ElementContext& element) const override { return element.as<ArcRecord<Plane>>().axes; }
};

}  // namespace qrx::kez
