/*
 * Works out the box around an ellipse or arc, and prints and checks both kinds of element.
 * exactRange turns the stored axes, rotation and origin into an EllipticalArc, whose ends and
 * turning points give the box. Start and sweep come from virtual methods, so a full ellipse and an
 * arc take the same path. The print and verify methods run the base class's part first and go on
 * to the geometry only if the element is at least as large as its 2D record.
 */
#include "kez/elements/classes/ellipse.h"

#include <cmath>
#include <numbers>

#include "kez/elements/value_format.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

constexpr double kHalfTurn = std::numbers::pi;
constexpr double kTurn = 2 * kHalfTurn;

// Keeps a full sweep, with its rounding, from being reduced to none.
constexpr double kSweepAllowance = 0.01;

// An ellipse with a shorter semi-axis counts as a point.
constexpr double kShortestAxis = 0.01;

constexpr double kNegligibleLength = 0.0001;
// The computed sine of a half turn is about 1.2e-16, not 0. Anything this small is made exactly 0,
// so that such a rotation does not tilt the axes.
constexpr double kNegligibleSine = 0x1p-23;

double radians(double degrees) { return degrees * kTurn / kDegreesPerTurn; }

// A NaN fails both comparisons and so counts as off the plane.
bool isOnDesignPlane(double value) { return value >= kMinCoordinate && value <= kMaxCoordinate; }

// The points origin + primary * cos t + secondary * sin t, for t from start to start + sweep.
struct EllipticalArc {
    ExactPoint origin{};
    // Left at zero, as for axes that are too short, these two reduce the arc to the single point
    // at its origin.
    ExactPoint primary{};
    ExactPoint secondary{};
    double start = 0;
    // A negative sweep runs from start towards smaller angles.
    double sweep = 0;

    ExactRange pointAt(double angle) const {
        const double cosine = std::cos(angle);
        const double sine = std::sin(angle);
        ExactPoint point;
        for (const Axis axis : {kX, kY, kZ})
            point[axis] = origin[axis] + (primary[axis] * cosine + secondary[axis] * sine);
        return {point, point};
    }

    // Measures the angle forward from start, within one turn. In degrees, with start 350 and sweep
    // 20, angle 0 gives -350, then 10, and is covered. With start 10 and sweep -20, angle 0 gives
    // 350, which is at least 340, and is covered too. The start itself is missed when the sweep is
    // negative, which does no harm because range() merges both ends anyway.
    bool covers(double angle) const {
        double fromStart = std::fmod(angle - start, kTurn);
        if (fromStart < 0) fromStart += kTurn;
        return sweep > 0 ? fromStart <= sweep : fromStart >= sweep + kTurn;
    }

    // Each coordinate is greatest and least at an end of the arc, or at one of two opposite turning points.
    ExactRange range() const {
        ExactRange box = pointAt(start);
        box.merge(pointAt(start + sweep));
        for (const Axis axis : {kX, kY, kZ}) {
            // Along this axis the curve hardly moves, so the values at the ends will do.
            if (std::max(std::abs(primary[axis]), std::abs(secondary[axis])) <= kNegligibleLength) continue;
            // The slope of p cos t + s sin t is zero where tan t = s / p. For p = 3 and s = 4 that
            // is about 53.13 degrees, where the value is 5, and half a turn on it is -5.
            const double turningPoint = std::atan2(secondary[axis], primary[axis]);
            for (const double angle : {turningPoint, turningPoint + kHalfTurn}) {
                if (covers(angle)) box.merge(pointAt(angle));
            }
        }
        return box;
    }
};

RotationMatrix rotationAboutZ(double angle) {
    const double cosine = std::cos(angle);
    const double sine = std::abs(std::sin(angle)) < kNegligibleSine ? 0 : std::sin(angle);
    return {{{cosine, -sine, 0}, {sine, cosine, 0}, {0, 0, 1}}};
}

}  // namespace

// ---- AbsEllip ----

ExactPoint AbsEllip::origin(const ElementContext& element) const {
    const auto [x, y, z] = element.read<Space::DoublePoint>(*originData(element));
    return {x, y, element.is3d() ? double{z} : 0};
}

ExactRange AbsEllip::exactRange(const ElementContext& element) const {
    const ExactRange stored = range_toExact(element.getRange());
    const double primary = primaryAxis(element);
    const double secondary = secondaryAxis(element);
    // Without usable axes there is nothing to compute from, so the stored range stands.
    if (!isOnDesignPlane(primary) || !isOnDesignPlane(secondary)) return stored;

    // fmod keeps the sign, so an arc with a negative sweep keeps its direction.
    EllipticalArc arc{.origin = origin(element),
                      .start = radians(startAngle(element)),
                      .sweep = std::fmod(radians(sweepAngle(element)), kTurn + kSweepAllowance)};
    if (std::abs(primary) >= kShortestAxis && std::abs(secondary) >= kShortestAxis) {
        const RotationMatrix rotation = element.is3d() ? absPoint_rotationMatrix(*rotationData(element))
                                                       : rotationAboutZ(radians(rotationAngle(element)));
        for (const Axis axis : {kX, kY, kZ}) {
            // The first two columns of the matrix are the directions of the axes. In 2D, a
            // rotation of 90 degrees gives (0, 1, 0) for the first, apart from rounding, so the
            // primary axis points along y.
            arc.primary[axis] = rotation[axis][kX] * primary;
            arc.secondary[axis] = rotation[axis][kY] * secondary;
        }
    }

    ExactRange range = arc.range();
    if (!element.is3d()) {
        // The computed z comes from an origin set to 0 and means nothing here, so the stored
        // values are kept.
        range.low[kZ] = stored.low[kZ];
        range.high[kZ] = stored.high[kZ];
    }
    return range;
}

std::string AbsEllip::displayName(const ElementContext& element) const {
    // Axes of 5 and 5.00005 still make a circle.
    const bool isCircular = std::abs(primaryAxis(element) - secondaryAxis(element)) < kNegligibleLength;
    return isCircular ? msgFac_format(kAbsEllip<"CIRCULAR">, name()) : std::string(name());
}

void AbsEllip::printGeometry(const ElementContext& element, const DisplaySettings& settings) const {
    if (settings.shows(Qualifier::ScaleSize)) {
        const double primary = primaryAxis(element);
        const double secondary = secondaryAxis(element);
        // Without working units the raw values are printed, to three decimals.
        if (const std::optional<WorkingUnits> units = valFmt_workingUnits(element, settings)) {
            term_output(kAbsEllip<"AXISS">, valFmt_coordinate(primary, *units), valFmt_coordinate(secondary, *units));
        } else {
            term_output(kAbsEllip<"AXISF">, primary, secondary);
        }
    }
    if (settings.shows(Qualifier::Orientation)) absPoint_printRotation(*this, element);
    if (settings.shows(Qualifier::PointData)) absPoint_printDoubleOrigin(*this, element, settings);
}

// ---- Ellipse ----

void Ellipse::print(const ElementContext& element, const DisplaySettings& settings) const {
    AbsEllip::print(element, settings);
    if (element.size() >= sizeof(EllipseRecord<Plane>)) printGeometry(element, settings);
}

VerifyVerdict Ellipse::verify(const ElementContext& element, const VerifySettings& settings) const {
    VerifyVerdict verdict = AbsEllip::verify(element, settings);
    if (verdict.ignored() || element.size() < sizeof(EllipseRecord<Plane>)) return verdict;

    // One report covers the whole point, however many of its coordinates are off the plane.
    if (!std::ranges::all_of(origin(element), isOnDesignPlane)) verdict.report(kDgn<"ORIGOFFD">);
    return verdict;
}

// ---- Arc ----

double Arc::startAngle(const ElementContext& element) const {
    return dgnWord_getAngle(element.as<ArcRecord<Plane>>().startAngle);
}

double Arc::sweepAngle(const ElementContext& element) const {
    const i32 stored = element.as<ArcRecord<Plane>>().sweepAngle;
    // Masks off the sign bit, as the value is not in two's complement: 0x80000005 is a magnitude
    // of 5 with a minus sign, not -2147483643. A sign bit with no magnitude also means a full
    // turn, and a positive one.
    const i32 magnitude = stored & std::numeric_limits<i32>::max();
    return magnitude == 0 ? kDegreesPerTurn : dgnWord_getAngle(stored < 0 ? -magnitude : magnitude);
}

void Arc::print(const ElementContext& element, const DisplaySettings& settings) const {
    AbsEllip::print(element, settings);
    if (element.size() < sizeof(ArcRecord<Plane>)) return;

    if (settings.shows(Qualifier::Parameters)) {
        const double sweep = sweepAngle(element);
        // The sign is printed as a word and the number without it: -90 becomes "negative sweep =
        // 90.000".
        term_output(kArc<"ANGLE">, startAngle(element), sweep < 0 ? msgFac_text(kArc<"NEGATIVE">) : "",
                    std::abs(sweep));
    }
    printGeometry(element, settings);
}

VerifyVerdict Arc::verify(const ElementContext& element, const VerifySettings& settings) const {
    VerifyVerdict verdict = AbsEllip::verify(element, settings);
    if (verdict.ignored() || element.size() < sizeof(ArcRecord<Plane>)) return verdict;

    const double sweep = sweepAngle(element);
    // A full turn in either direction is still within range.
    if (std::abs(sweep) > kDegreesPerTurn) verdict.report(kDgn<"SWARANGE">, sweep);
    return verdict;
}

}  // namespace qrx::kez
