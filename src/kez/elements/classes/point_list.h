// Points in an element's data. They have two coordinates in a 2D file and three in a 3D file, so most records come in
// two layouts: they are templates over Plane and Space.
#pragma once

#include <optional>

#include "kez/elements/element_context.h"
#include "kez/elements/settings.h"

namespace qrx::kez {

struct Plane {
    using Point = DgnPoint2d;
    using DoublePoint = DgnDoublePoint2d;
    using Rotation = DgnLong;  // an angle
};

struct Space {
    using Point = DgnPoint3d;
    using DoublePoint = DgnDoublePoint3d;
    using Rotation = DgnQuaternion;
};

// Where an element says that it has points. It may hold fewer, and only those that it holds are ever read.
struct PointList {
    u32 offset = 0;
    u32 count = 0;
    size_t axisCount = 0;

    constexpr bool is3d() const { return axisCount == kAxisCount; }
    constexpr u32 pointSize() const { return is3d() ? sizeof(Space::Point) : sizeof(Plane::Point); }
    constexpr u32 end() const { return offset + count * pointSize(); }

    // So many points from the one at an index, which counts from 0.
    constexpr PointList part(u32 index, u32 length) const { return {offset + index * pointSize(), length, axisCount}; }
};

// None when the index is beyond the list, or the list beyond the element. A point of the plane has z 0.
std::optional<Point> pointList_get(const ElementContext& element, const PointList& list, u32 index);

// The box round the points. For points of the plane, z is that of the element's stored range.
Range pointList_range(const ElementContext& element, const PointList& list);

void pointList_print(const ElementContext& element, const PointList& list, const DisplaySettings& settings);

}  // namespace qrx::kez
