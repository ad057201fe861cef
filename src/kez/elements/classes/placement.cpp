/*
 * Shows where an element is placed and how it is turned. The caller passes the element as an
 * AbsPoint, whose virtual methods say where its record keeps the origin and rotation, so one set
 * of functions serves many layouts. An element that gives no origin, or no quaternion in 3D,
 * prints nothing for it, not even a heading.
 */
#include "kez/elements/classes/placement.h"

#include <limits>

#include "kez/elements/value_format.h"
#include "kez/support/terminal.h"

namespace qrx::kez {

// The stored integers are fractions of the largest i32, so {2147483647, 0, 0, 0} gives a = 1 and
// the identity matrix. The first component is the scalar part. The quaternion is not normalised:
// one of half the unit length gives a matrix scaled by a quarter.
RotationMatrix absPoint_rotationMatrix(const DgnQuaternion& rotation) {
    constexpr double kOne = std::numeric_limits<i32>::max();
    const double a = rotation[0] / kOne;
    const double b = rotation[1] / kOne;
    const double c = rotation[2] / kOne;
    const double d = rotation[3] / kOne;
    return {{
        {b * b + a * a - c * c - d * d, 2 * (d * a + b * c), 2 * (d * b - c * a)},
        {2 * (b * c - d * a), a * a - b * b + c * c - d * d, 2 * (d * c + b * a)},
        {2 * (d * b + c * a), 2 * (d * c - b * a), a * a - b * b - c * c + d * d},
    }};
}

void absPoint_printRotation(const AbsPoint& placed, const ElementContext& element) {
    if (!element.is3d()) {
        term_output(kAbsPoint<"ROTATION">, placed.rotationAngle(element));
    } else if (const DgnQuaternion* rotation = placed.rotationData(element)) {
        // The quaternion is shown as its raw stored integers, while the matrix beside it uses the
        // scaled values.
        const auto& [q0, q1, q2, q3] = *rotation;
        const auto [first, second, third] = absPoint_rotationMatrix(*rotation);
        term_output(kAbsPoint<"QUAT1">, first[kX], first[kY], first[kZ]);
        term_output(kAbsPoint<"QUAT2">, q0, q1, second[kX], second[kY], second[kZ]);
        term_output(kAbsPoint<"QUAT3">, q2, q3, third[kX], third[kY], third[kZ]);
    }
}

void absPoint_printOrigin(const AbsPoint& placed, const ElementContext& element, const DisplaySettings& settings) {
    const std::optional<size_t> origin = placed.originData(element);
    if (!origin) return;
    term_output(kAbsPoint<"ORIGIN">);
    // The origin is treated as a list of one point, so the axis count picks the 2D or 3D layout.
    pointList_print(element, {static_cast<u32>(*origin), 1, element.axisCount()}, settings);
}

void absPoint_printDoubleOrigin(const AbsPoint& placed, const ElementContext& element,
                                const DisplaySettings& settings) {
    const std::optional<size_t> origin = placed.originData(element);
    if (!origin) return;
    term_output(kAbsPoint<"ORIGIN">);
    if (element.is3d()) {
        valFmt_doublePoints3d(element, element.array<Space::DoublePoint>(*origin, 1), settings);
    } else {
        valFmt_doublePoints2d(element, element.array<Plane::DoublePoint>(*origin, 1), settings);
    }
}

}  // namespace qrx::kez
