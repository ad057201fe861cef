// Lines, and the elements that are a counted list of vertices: line strings, shapes, curves, conics and point strings.
#pragma once

#include "kez/elements/classes/point_list.h"
#include "kez/elements/gelem.h"

namespace qrx::kez {

// ---- Records ----

template <typename Dimension>
struct LineRecord {
    DisplayHeader display;
    std::array<typename Dimension::Point, 2> ends;
};
static_assert(sizeof(LineRecord<Plane>) == 52 && sizeof(LineRecord<Space>) == 60);

// The vertices follow, and in a point string an orientation for each of them.
struct VertexListRecord {
    DisplayHeader display;
    ul16 vertexCount;
};
static_assert(sizeof(VertexListRecord) == 38);

using PointOrientation = std::array<u8, 16>;

inline constexpr u32 kMaxVertices = 101;

// ---- Texts ----

// clang-format off
inline constexpr auto kVertFacility = msgFac_texts("Vert", 0x8D2, {
    {"VERTICES", "                 Vertices = %d"},
    {"FIRSTVERTS", "                 *** first %d vertices ***"},
});
inline constexpr auto kLineFacility = msgFac_texts("Line", 0x92F, {
    {"NAME", "LINE"},
    {"INFINITE", "infinite %s"},
});
inline constexpr auto kCurveFacility = msgFac_texts("Curve", 0x937, {
    {"NAME", "CURVE"},
    {"BEGSLOPE", "                    Beginning Slope Points:"},
    {"ENDSLOPE", "                    Ending Slope Points:"},
});
inline constexpr auto kLStrFacility = msgFac_texts("LStr", 0x930, {{"NAME", "Line STRING"}});
inline constexpr auto kShapeFacility = msgFac_texts("Shape", 0x932, {{"NAME", "SHAPE"}});
inline constexpr auto kConicFacility = msgFac_texts("Conic", 0x939, {{"NAME", "CONIC (unsupported)"}});
inline constexpr auto kPStrFacility = msgFac_texts("PStr", 0x942, {{"NAME", "Point STRING"}});
// clang-format on
template <FixedText Keyword>
inline constexpr auto kVert = kMessageOf<kVertFacility, Keyword>;
template <FixedText Keyword>
inline constexpr auto kLine = kMessageOf<kLineFacility, Keyword>;
template <FixedText Keyword>
inline constexpr auto kCurve = kMessageOf<kCurveFacility, Keyword>;

// ---- Classes ----

class Line : public GElem {
public:
    using GElem::GElem;

    Range computeRange(const ElementContext& element) const override;
    std::string displayName(const ElementContext& element) const override;
    void print(const ElementContext& element, const DisplaySettings& settings) const override;
    RangeCheck checkRange(const ElementContext& element) const override;

private:
    bool isInfinite(const ElementContext& element) const { return testProperties(element, property::kHole); }
};

// Line strings, and the base of the other lists.
class Vert : public GElem {
public:
    using GElem::GElem;

    virtual u32 minVertices() const { return 2; }
    virtual u32 maxVertices() const { return kMaxVertices; }

    // As many as the element claims.
    virtual PointList vertices(const ElementContext& element) const;

    u32 vertexCount(const ElementContext& element) const { return vertices(element).count; }

    // The first is number 1.
    std::optional<Point> getVertex(const ElementContext& element, u32 number) const {
        return pointList_get(element, vertices(element), number - 1);
    }

    // Visits none of a list that does not fit the element.
    template <typename Visit>
    void forEachVertex(const ElementContext& element, Visit visit) const {
        for (u32 number = 1; const std::optional<Point> vertex = getVertex(element, number); ++number) visit(*vertex);
    }

    u32 dataSize(const ElementContext& element) const override { return allowedVertices(element).end(); }
    Range computeRange(const ElementContext& element) const override;
    void print(const ElementContext& element, const DisplaySettings& settings) const override;
    VerifyVerdict verify(const ElementContext& element, const VerifySettings& settings) const override;
    RangeCheck checkRange(const ElementContext& element) const override { return ehdr_checkRangeStrict(element); }
    VerifyVerdict quickCheck(const ElementContext& element, const VerifySettings& settings) const override;

protected:
    static bool hasVertexCount(const ElementContext& element) { return element.size() >= sizeof(VertexListRecord); }

    // No more than maxVertices.
    PointList allowedVertices(const ElementContext& element) const;

    // The count and the vertices, as far as the settings ask for them.
    void printList(const ElementContext& element, const DisplaySettings& settings) const;

    virtual void printVertices(const ElementContext& element, const DisplaySettings& settings) const;
};

class Shape : public Vert {
public:
    using Vert::Vert;

    u32 minVertices() const override { return 3; }
    VerifyVerdict verify(const ElementContext& element, const VerifySettings& settings) const override;
};

class PStr : public Vert {
public:
    using Vert::Vert;

    u32 minVertices() const override { return 1; }
    u32 maxVertices() const override { return 48; }
    u32 dataSize(const ElementContext& element) const override;
};

// Lists whose first and last vertices only give the slope at the ends, and are not drawn.
class VertCurve : public Vert {
public:
    using Vert::Vert;

    // At each end.
    static constexpr u32 kSlopePoints = 2;

    u32 minVertices() const override { return Vert::minVertices() + 2 * kSlopePoints; }
    Range computeRange(const ElementContext& element) const override;
    VerifyVerdict verify(const ElementContext& element, const VerifySettings& settings) const override;
    RangeCheck checkRange(const ElementContext& element) const override { return ehdr_checkRangeTolerant(element); }
    bool fix(ElementContext& element, const RepairActions& actions) const override;

protected:
    PointList drawnVertices(const ElementContext& element) const;

private:
    bool drawsNothing(const ElementContext& element) const;
};

class Curve : public VertCurve {
public:
    using VertCurve::VertCurve;

    // A curve bulges beyond its vertices, so whatever the stored range adds to theirs is believed.
    Range computeRange(const ElementContext& element) const override;

    RangeCheck checkRange(const ElementContext& element) const override { return ehdr_checkRangeStrict(element); }
    PropertyCheck checkProperties(u16 properties) const override { return checkPropertiesWithoutHole(properties); }

protected:
    void printVertices(const ElementContext& element, const DisplaySettings& settings) const override;
};

class Conic : public VertCurve {
public:
    using VertCurve::VertCurve;

    VerifyVerdict verify(const ElementContext& element, const VerifySettings& settings) const override;
};

}  // namespace qrx::kez
