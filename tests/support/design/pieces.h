// Sound elements of the classes that have a record of their own, in the dimension of a builder's file.
#pragma once

#include "kez/elements/classes/enter_data_field.h"
#include "support/design/design_builder.h"

namespace qrx::test {

// In a 2D file an element is turned about the z axis, in a 3D file about the x axis.
struct Placement {
    kez::Point origin{};
    double degrees = 0;
};

struct Oval {
    double primary = 0;
    double secondary = 0;
    Placement placement;
};

// These two are still to be given their range.
Element ellipse(const DesignBuilder& builder, const Oval& oval);
Element arc(const DesignBuilder& builder, const Oval& oval, double startDegrees, double sweepDegrees);

// Both have font 3, justification 7 and the multipliers 1000 and 2000. The characters are in their stored form.
Element text(const DesignBuilder& builder, std::string_view characters,
             const std::vector<kez::EnterDataField>& fields = {}, const Placement& placement = {});
Element textNode(const DesignBuilder& builder, u16 number, const Placement& placement = {});

Element sharedDefinition(std::string_view name);

// It stands on the lowest of its levels.
Element sharedInstance(const DesignBuilder& builder, std::string_view name, u16 overrides, u16 classMask,
                       u64 levelMask);

// Knots or weights.
Element fractions(int type, const std::vector<double>& values);

Element groupData(int level, size_t size);
Element applicationData(int level, size_t size);

kez::DgnFileSpec fileSpec(std::string_view device, u8 group, u8 member, std::string_view name,
                          std::string_view extension);

constexpr u64 maskOf(std::initializer_list<int> members) {
    u64 mask = 0;
    for (const int member : members) mask |= u64{1} << member;
    return mask;
}

}  // namespace qrx::test
