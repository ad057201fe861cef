/*
 * Makes elements from the fixed records of ellipses, arcs, texts, text nodes and shared cells,
 * besides plain data elements. The placed kinds go through one template, which picks the 2D or 3D
 * record by the builder's dimension, sets rotation and origin, and leaves the rest to a function
 * of the caller. The results are ordinary elements, so range, level and linkages can still be
 * changed before they are added to a builder.
 */
#include "support/design/pieces.h"

#include <bit>
#include <cmath>
#include <numbers>

#include "kez/elements/classes/ellipse.h"
#include "kez/elements/classes/shared_cell.h"
#include "kez/elements/classes/text.h"

namespace qrx::test {

using namespace kez;

namespace {

i32 storedAngle(double degrees) { return static_cast<i32>(std::lround(degrees * kAngleUnitsPerDegree)); }
// Maps -1 to 1 onto the whole coordinate range and cuts towards zero. Values outside would not fit
// the result.
i32 storedFraction(double value) { return static_cast<i32>(value * kMaxCoordinate); }

// Fills in the rotation and the origin of the layout that the file has, and then the rest with `fill`.
template <template <typename Dimension> class Record, typename Fill>
Element placed(const DesignBuilder& builder, int type, const Placement& placement, Fill fill) {
    const auto complete = [&](auto record) {
        // The record's origin sets the count, so a 2D record takes x and y and leaves z out.
        std::copy_n(placement.origin.begin(), record.origin.size(), record.origin.begin());
        fill(record);
        return Element(type, 1, record);
    };
    if (!builder.is3d()) return complete(Record<Plane>{.rotation = storedAngle(placement.degrees)});

    // A quaternion holds the cosine and sine of half the angle, and a whole turn gives pi here. 90
    // degrees become pi / 4, so both parts are about 0.7071.
    const double half = placement.degrees / kDegreesPerTurn * std::numbers::pi;
    return complete(Record<Space>{.rotation = {storedFraction(std::cos(half)), storedFraction(std::sin(half)), 0, 0}});
}

void setLettering(auto& record) {
    record.font = 3;
    record.justification = 7;
    record.multipliers = {1000, 2000};
}

SharedCellBody sharedBody(std::string_view name) {
    SharedCellBody body{};
    // Copies no more than the field holds: a longer name is cut, and no terminator is added.
    name.copy(body.name.data(), body.name.size());
    return body;
}

}  // namespace

Element ellipse(const DesignBuilder& builder, const Oval& oval) {
    return placed<EllipseRecord>(builder, kEllipseType, oval.placement, [&](auto& record) {
        record.axes = {oval.primary, oval.secondary};
    });
}

Element arc(const DesignBuilder& builder, const Oval& oval, double startDegrees, double sweepDegrees) {
    return placed<ArcRecord>(builder, kArcType, oval.placement, [&](auto& record) {
        record.axes = {oval.primary, oval.secondary};
        record.startAngle = storedAngle(startDegrees);
        // The sweep is stored as magnitude and sign bit, not as two's complement: -90 becomes the
        // units of 90 with the top bit set. `signbit` also catches -0.0, which a comparison with
        // zero would miss.
        record.sweepAngle = storedAngle(std::abs(sweepDegrees)) | (std::signbit(sweepDegrees) ? kMinCoordinate : 0);
    });
}

Element text(const DesignBuilder& builder, std::string_view characters, const std::vector<EnterDataField>& fields,
             const Placement& placement) {
    const auto& [x, y, z] = placement.origin;
    return placed<TextRecord>(
               builder, kTextType, placement,
               [&](auto& record) {
                   setLettering(record);
                   // Both counts are single bytes, so 255 characters and 255 fields are the most.
                   // The fields follow the characters without a gap, so their place depends on the
                   // first count.
                   record.counts = {narrow<u8>(characters.size()).value(), narrow<u8>(fields.size()).value()};
               })
        .appendBytes(bytesOfText(characters))
        .appendBytes(bytesOfAll(fields))
        .range(builder.box({placement.origin, {x + 100, y + 10, z}}));
}

// The count of texts and the range are filled in when the builder closes the node.
Element textNode(const DesignBuilder& builder, u16 number, const Placement& placement) {
    return placed<TextNodeRecord>(builder, kTextNodeType, placement, [&](auto& record) {
        setLettering(record);
        record.nodeNumber = number;
    });
}

Element sharedDefinition(std::string_view name) {
    // Stands on level 0 and has no masks yet; closing it collects them from its components.
    return Element(kSharedCellDefinitionType, 0, SharedDefinitionRecord{.body = sharedBody(name)});
}

Element sharedInstance(const DesignBuilder& builder, std::string_view name, u16 overrides, u16 classMask,
                       u64 levelMask) {
    SharedInstanceRecord instance{.overrides = overrides, .body = sharedBody(name)};
    instance.body.masks = {classMask, levelMask};
    instance.body.origin = {10, 20, 30};
    instance.body.tag = 4711;
    // The lowest bit set gives the level, so a mask of levels 5 and 9 puts it on 5. The mask must
    // not be zero, for which `countr_zero` gives 64, one past the last bit.
    return Element(kSharedCellType, std::countr_zero(levelMask), instance)
        .range(builder.box({{10, 20, 30}, {40, 50, 60}}));
}

// Leaves the range at zero, which lets `close` lend knots and weights the range of their header.
Element fractions(int type, const std::vector<double>& values) {
    Element element(type);
    for (const double value : values) element.append(DgnLong(storedFraction(value)));
    return element;
}

Element groupData(int level, size_t size) { return Element(kGroupDataType, level).sized(size); }
Element applicationData(int level, size_t size) { return Element(kApplicationDataType, level).sized(size); }

DgnFileSpec fileSpec(std::string_view device, u8 group, u8 member, std::string_view name, std::string_view extension) {
    DgnFileSpec spec{.group = group, .member = member};
    dgnWord_putRad50Text(spec.device, device);
    dgnWord_putRad50Text(spec.name, name);
    dgnWord_putRad50Text(spec.extension, extension);
    return spec;
}

}  // namespace qrx::test
