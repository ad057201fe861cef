/*
 * Compares the range stored in an element with one calculated from its content, and prepares both
 * a verdict and a repaired range. The tolerant and strict checks go through compareRanges and
 * judge by distance, while the exact check accepts no difference at all. Nothing is written to the
 * element here; the caller gets the repaired range in the result.
 */
#include "kez/elements/range_check.h"

#include <cmath>
#include <functional>

#include "kez/elements/elem_class.h"

namespace qrx::kez {
namespace {

// Differences up to this many units are rounding.
constexpr double kTolerance = 4;

// A difference of up to this share of the element's extent is merely inconsistent.
constexpr double kMildShare = 0.25;

constexpr std::array kLowMessages{kDgn<"RANGXLO">, kDgn<"RANGYLO">, kDgn<"RANGZLO">};
constexpr std::array kHighMessages{kDgn<"RANGXHI">, kDgn<"RANGYHI">, kDgn<"RANGZHI">};

// Whether a stored range may be larger than the calculated one.
enum class Surplus { Allowed, Wrong };

// Names each coordinate that the repair would change.
void queueCoordinates(const Range& stored, const Range& repaired, const ExactRange& calculated) {
    for (size_t axis = 0; axis < kAxisCount; ++axis) {
        if (repaired.low[axis] == stored.low[axis]) continue;
        msgFac_queue(kLowMessages[axis], std::floor(calculated.low[axis]), stored.low[axis]);
    }
    // A second loop, so that all low coordinates are named before the high ones.
    for (size_t axis = 0; axis < kAxisCount; ++axis) {
        if (repaired.high[axis] == stored.high[axis]) continue;
        msgFac_queue(kHighMessages[axis], std::floor(calculated.high[axis]), stored.high[axis]);
    }
}

// The repair starts as the stored range, and a coordinate is replaced only along with a raised
// difference or an inverted axis. A good verdict therefore means that the repaired range still
// equals the stored one.
RangeCheck judgeDifference(const Range& stored, const ExactRange& exact, size_t axisCount, Surplus surplus) {
    RangeCheck check{.repaired = stored};
    VerifyVerdict difference;
    bool inverted = false;

    for (size_t axis = 0; axis < axisCount; ++axis) {
        const auto compare = [&](i32& coordinate, double calculated, auto liesOutside) {
            const i32 rounded = range_clampCoordinate(calculated);
            if (rounded == coordinate || (surplus == Surplus::Allowed && !liesOutside(rounded, coordinate))) return;

            const double distance = std::abs(calculated - coordinate);
            if (distance > kTolerance) {
                // For an extent of 0 to 1000, a stored high of 800 is 200 off and within the
                // quarter, so ICELEM; 700 is 300 off and gives ABELEM; 997 is within the tolerance
                // and stays.
                const bool mild = distance <= (exact.high[axis] - exact.low[axis]) * kMildShare;
                difference.raise(mild ? kDgn<"ICELEM"> : kDgn<"ABELEM">);
                coordinate = rounded;
            }
            // On an axis stored the wrong way round, even a difference within the tolerance is
            // repaired.
            if (stored.high[axis] < stored.low[axis]) {
                inverted = true;
                coordinate = rounded;
            }
        };
        compare(check.repaired.low[axis], exact.low[axis], std::less());
        compare(check.repaired.high[axis], exact.high[axis], std::greater());
        // Asked of the unclamped values: a calculated 3e9 stops at the edge and may equal the
        // stored coordinate, yet the element does leave the plane.
        if (exact.low[axis] < kMinCoordinate || exact.high[axis] > kMaxCoordinate) check.offDesignPlane = true;
    }

    if (inverted) check.verdict.report(kDgn<"ERNGLOHI">);
    if (!difference.good()) check.verdict.reportAs(difference.code(), kDgn<"ERNGBAD">);
    if (check.verdict.good()) return check;
    queueCoordinates(stored, check.repaired, exact);

    // A coordinate that was near enough to stay may lie beyond the repaired one.
    for (size_t axis = 0; axis < axisCount; ++axis) {
        // With 100 to 102 calculated and 104 to 200 stored, the strict check keeps the low 104,
        // just 4 off, but lowers the high to 102. Both are then taken from the calculation.
        if (check.repaired.low[axis] <= check.repaired.high[axis]) continue;
        check.repaired.low[axis] = range_clampCoordinate(exact.low[axis]);
        check.repaired.high[axis] = range_clampCoordinate(exact.high[axis]);
    }
    return check;
}

RangeCheck compareRanges(const ElementContext& element, Surplus surplus) {
    const Range stored = element.getRange();
    const ExactRange exact = element.elemClass().exactDisplayRange(element);
    // Every i32 fits a double exactly, so this equality is free of rounding.
    if (exact == range_toExact(stored)) return {.repaired = stored};
    return judgeDifference(stored, exact, element.axisCount(), surplus);
}

}  // namespace

RangeCheck ehdr_checkRangeTolerant(const ElementContext& element) { return compareRanges(element, Surplus::Allowed); }

RangeCheck ehdr_checkRangeStrict(const ElementContext& element) { return compareRanges(element, Surplus::Wrong); }

// A difference of a single unit is reported, always as ICELEM, and the computed range is the
// repair.
RangeCheck ehdr_checkRangeExact(const ElementContext& element) {
    const Range stored = element.getRange();
    RangeCheck check{.repaired = element.elemClass().computeRange(element)};
    if (check.repaired != stored) {
        check.verdict.reportAs(kDgn<"ICELEM">, kDgn<"ERNGBAD">);
        queueCoordinates(stored, check.repaired, range_toExact(check.repaired));
    }
    return check;
}

}  // namespace qrx::kez
