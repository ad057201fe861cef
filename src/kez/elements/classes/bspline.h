// B-spline curves and surfaces: a header, followed by the poles, knots, weights and boundaries that are its components.
#pragma once

#include "kez/elements/classes/vertex_list.h"
#include "kez/elements/complex_header.h"

namespace qrx::kez {

// ---- Records. Poles are a plain vertex list; knots and weights are a display header and then fractions ----

struct BsplineCurveRecord {
    static constexpr u8 kOrderMask = 0x0F;

    LongComplexHeader complex;
    u8 orderAndFlags;
    u8 unused;
    ul16 poleCount;
    ul16 knotCount;
};
static_assert(sizeof(BsplineCurveRecord) == 46);

struct BsplineSurfaceRecord {
    LongComplexHeader complex;
    std::array<u8, 18> unused;
};
static_assert(sizeof(BsplineSurfaceRecord) == 58);

// The vertices follow. They lie in the surface's own plane, so they have two coordinates in every file.
struct BoundaryRecord {
    DisplayHeader display;
    il16 boundaryNumber;
    ul16 vertexCount;
};
static_assert(sizeof(BoundaryRecord) == 40);

// ---- Texts ----

// clang-format off
inline constexpr auto kBCurvFacility = msgFac_texts("BCurv", 0x947, {
    {"NAME", "B-spline CURVE Header"},
    {"ORDER", "                 Order = %d"},
    {"NUMBEROF", "                 Poles = %d, Knots = %d"},
});
inline constexpr auto kBBoundFacility = msgFac_texts("BBound", 0x945, {
    {"NAME", "B-spline surface BOUNDARY"},
    {"BOUNDARY", "                 Boundary = %d"},
});
inline constexpr auto kBKnotFacility = msgFac_texts("BKnot", 0x946, {
    {"NAME", "B-spline KNOT"},
    {"KNOTS", "                 Knots:"},
});
inline constexpr auto kBWghtFacility = msgFac_texts("BWght", 0x948, {
    {"NAME", "B-spline WEIGHT Factor"},
    {"WEIGHTS", "                 Weights:"},
});
inline constexpr auto kBPoleFacility = msgFac_texts("BPole", 0x941, {{"NAME", "B-spline POLE"}});
inline constexpr auto kBSurfFacility = msgFac_texts("BSurf", 0x944, {{"NAME", "B-spline SURFACE Header"}});
// clang-format on
template <FixedText Keyword>
inline constexpr auto kBCurv = kMessageOf<kBCurvFacility, Keyword>;

// ---- Headers ----

class BsplHdr : public CGrpLong {
public:
    using CGrpLong::CGrpLong;

    bool acceptsComponent(const ElementContext&, const ElementContext&) const override { return true; }

protected:
    bool shapesRange(const ElementContext& component) const override { return component.type() == kPoleType; }
};

class BCurv : public BsplHdr {
public:
    using BsplHdr::BsplHdr;

    TypeSet componentTypes() const override;
    void print(const ElementContext& header, const DisplaySettings& settings) const override;
};

class BSurf : public BsplHdr {
public:
    using BsplHdr::BsplHdr;

    TypeSet componentTypes() const override;
};

// ---- Components. All but the poles have no place of their own, and take the range of their header ----

class BPole : public Vert {
public:
    using Vert::Vert;

    VerifyVerdict verify(const ElementContext& element, const VerifySettings& settings) const override;
};

class BBound : public Vert {
public:
    using Vert::Vert;

    u32 maxVertices() const override { return 151; }
    PointList vertices(const ElementContext& element) const override;

    Range computeRange(const ElementContext& element) const override;
    void print(const ElementContext& element, const DisplaySettings& settings) const override;
    VerifyVerdict verify(const ElementContext& element, const VerifySettings& settings) const override;
};

class BsplData : public GElem {
public:
    using GElem::GElem;

    u32 dataSize(const ElementContext& element) const override;
    Range computeRange(const ElementContext& element) const override;
    void print(const ElementContext& element, const DisplaySettings& settings) const override;
    VerifyVerdict verify(const ElementContext& element, const VerifySettings& settings) const override;

protected:
    virtual CondValue heading() const = 0;

private:
    // Nothing counts the fractions: they fill the element up to its linkages.
    u32 fractionCount(const ElementContext& element) const;
};

class BKnot : public BsplData {
public:
    using BsplData::BsplData;

protected:
    CondValue heading() const override { return kMessageOf<kBKnotFacility, "KNOTS">; }
};

class BWght : public BsplData {
public:
    using BsplData::BsplData;

protected:
    CondValue heading() const override { return kMessageOf<kBWghtFacility, "WEIGHTS">; }
};

}  // namespace qrx::kez
