/*
 * Reads, measures and prints the points that a PointList locates in an element. The list's axis
 * count selects the Plane or Space layout, and the typed view of the data comes from one helper,
 * so callers need not know the stored form.
 */
#include "kez/elements/classes/point_list.h"

#include "kez/elements/value_format.h"

namespace qrx::kez {
namespace {

template <typename Dimension>
std::span<const typename Dimension::Point> pointsIn(const ElementContext& element, const PointList& list) {
    return element.array<typename Dimension::Point>(list.offset, list.count);
}

}  // namespace

std::optional<Point> pointList_get(const ElementContext& element, const PointList& list, u32 index) {
    // The whole list has to fit, not just the point asked for: a list cut short gives none even
    // for index 0.
    if (index >= list.count || list.end() > element.bytes().size()) return std::nullopt;
    if (list.is3d()) {
        const auto& [x, y, z] = pointsIn<Space>(element, list)[index];
        return Point{x, y, z};
    }
    const auto& [x, y] = pointsIn<Plane>(element, list)[index];
    return Point{x, y, 0};
}

Range pointList_range(const ElementContext& element, const PointList& list) {
    // Points of the plane carry no z, so the stored range is passed along to supply it.
    return list.is3d() ? dgnWord_rangeOfPoints3d(pointsIn<Space>(element, list))
                       : dgnWord_rangeOfPoints2d(pointsIn<Plane>(element, list), element.getRange());
}

void pointList_print(const ElementContext& element, const PointList& list, const DisplaySettings& settings) {
    if (list.is3d()) {
        valFmt_points3d(element, pointsIn<Space>(element, list), settings);
    } else {
        valFmt_points2d(element, pointsIn<Plane>(element, list), settings);
    }
}

}  // namespace qrx::kez
