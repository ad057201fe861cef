// The origin and the rotation of elements that are placed at a point: where they are stored, and how they are shown.
#pragma once

#include <array>
#include <cstddef>

#include "kez/elements/classes/point_list.h"
#include "kez/elements/gelem.h"

namespace qrx::kez {

// clang-format off
inline constexpr auto kAbsPointFacility = msgFac_texts("AbsPoint", 0x8D0, {
    {"ROTATION", "                 rotation = %.3lf"},
    {"QUAT1", "                 Quaternion:             TMatrix: %.3lg, %.3lg, %.3lg"},
    {"QUAT2", "                   %11ld, %-11ld       %.3lg, %.3lg, %.3lg"},
    {"QUAT3", "                   %11ld, %-11ld       %.3lg, %.3lg, %.3lg"},
    {"ORIGIN", "                 Origin:"},
    {"POINTS", "                    Points:"},
});
// clang-format on
template <FixedText Keyword>
inline constexpr auto kAbsPoint = kMessageOf<kAbsPointFacility, Keyword>;

inline constexpr double kDegreesPerTurn = 360;

// Gives a layer below AbsPoint the members `rotation` and `origin` of a record.
template <template <typename Dimension> class Record, typename Layer>
class Placed : public Layer {
public:
    using Layer::Layer;

    double rotationAngle(const ElementContext& element) const override {
        return dgnWord_getAngle(element.as<Record<Plane>>().rotation);
    }
    const DgnQuaternion* rotationData(const ElementContext& element) const override {
        return &element.as<Record<Space>>().rotation;
    }
    std::optional<size_t> originData(const ElementContext& element) const override {
        return element.is3d() ? offsetof(Record<Space>, origin) : offsetof(Record<Plane>, origin);
    }
};

// By rows.
using RotationMatrix = std::array<ExactPoint, kAxisCount>;

RotationMatrix absPoint_rotationMatrix(const DgnQuaternion& rotation);

// The angle in a 2D file; the quaternion beside its matrix in a 3D file.
void absPoint_printRotation(const AbsPoint& placed, const ElementContext& element);

// For an origin of longs, and for one of doubles.
void absPoint_printOrigin(const AbsPoint& placed, const ElementContext& element, const DisplaySettings& settings);
void absPoint_printDoubleOrigin(const AbsPoint& placed, const ElementContext& element, const DisplaySettings& settings);

}  // namespace qrx::kez
