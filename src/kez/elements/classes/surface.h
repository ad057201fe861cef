// Surfaces and solids, whose components are their boundaries and rule lines, and the truncated cone.
#pragma once

#include "kez/elements/complex_header.h"

namespace qrx::kez {

// ---- Records ----

struct SurfaceRecord {
    CountedComplexHeader complex;
    u8 surfaceType;
    u8 furtherBoundaries;  // beyond the first
};
// The counted complex header takes 40 bytes and the two single bytes the rest. AbsSurf::print
// compares the element size with this total.
static_assert(sizeof(SurfaceRecord) == 42);

struct ConeRecord {
    DisplayHeader display;
    std::array<u8, 82> unused;
};
// A display header of 36 bytes and the 82 unused ones.
static_assert(sizeof(ConeRecord) == 118);

// ---- Texts ----

// clang-format off
inline constexpr auto kAbsSurfFacility = msgFac_texts("AbsSurf", 0x8D1, {
    {"TYPE", "                 Surface Type = %d (%s)"},
    {"NUMBEROF", "                 Number of boundaries = %d"},
});
// Types are looked up as a series from TYPE0 to TYPE9, so these rows must stay together and in the
// order of their numbers.
inline constexpr auto kSurfFacility = msgFac_texts("Surf", 0x93E, {
    {"NAME", "SURFACE"},
    {"TYPE0", "Surface of projection"},
    {"TYPE1", "Bounded Plane"},
    {"TYPE2", "Unbounded Plane"},
    {"TYPE3", "Right circular cylinder"},
    {"TYPE4", "Right circular cone"},
    {"TYPE5", "Tabulated cylinder"},
    {"TYPE6", "Tabulated cone"},
    {"TYPE7", "Convolute"},
    {"TYPE8", "Surface of revolution"},
    {"TYPE9", "Warped surface"},
});
// TYPE0 to TYPE2 form a series too, and UNK has to stay outside it. Surf uses UNK as well.
inline constexpr auto kSolidFacility = msgFac_texts("Solid", 0x93F, {
    {"NAME", "SOLID--capped surface"},
    {"TYPE0", "Volume of projection"},
    {"TYPE1", "Volume of revolution"},
    {"TYPE2", "Volume defined by boundary elements"},
    {"UNK", "unknown"},
});
inline constexpr auto kTConeFacility = msgFac_texts("TCone", 0x943, {{"NAME", "Truncated CONE"}});
// clang-format on
template <FixedText Keyword>
inline constexpr auto kAbsSurf = kMessageOf<kAbsSurfFacility, Keyword>;
template <FixedText Keyword>
inline constexpr auto kSurf = kMessageOf<kSurfFacility, Keyword>;
template <FixedText Keyword>
inline constexpr auto kSolid = kMessageOf<kSolidFacility, Keyword>;

// ---- Classes ----

class AbsSurf : public CNel {
public:
    using CNel::CNel;

    static u32 surfaceType(const ElementContext& header) { return header.as<SurfaceRecord>().surfaceType; }
    // A stored 0 means one boundary, and 255, the most a byte holds, means 256. The sum is wider
    // than the byte and can't wrap.
    static u32 boundaryCount(const ElementContext& header) { return header.as<SurfaceRecord>().furtherBoundaries + 1u; }
    // The same number reads differently by class: 0 is a surface of projection in Surf, but a
    // volume of projection in Solid.
    virtual CondValue surfaceTypeName(u32 type) const = 0;

    TypeSet componentTypes() const override;
    void print(const ElementContext& header, const DisplaySettings& settings) const override;
};

class Surf : public AbsSurf {
public:
    using AbsSurf::AbsSurf;

    CondValue surfaceTypeName(u32 type) const override;
};

class Solid : public AbsSurf {
public:
    using AbsSurf::AbsSurf;

    CondValue surfaceTypeName(u32 type) const override;
};

}  // namespace qrx::kez
