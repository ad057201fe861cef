/*
 * Measures, prints, checks and repairs lines and the elements that hold a counted run of vertices.
 * The work goes through a PointList, which gives the offset, count and axes of the points and is
 * applied to the element by the pointList functions. For the counted elements, vertices gives what
 * is claimed and allowedVertices cuts that to maxVertices, so a type changes its limits by
 * overriding minVertices and maxVertices. Checks build on the base class: a verdict that is
 * already ignored gets no further reports. Curves also set aside the slope points at both ends
 * before they work out a range.
 */
#include "kez/elements/classes/vertex_list.h"

#include "kez/elements/classes/placement.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

// A line stores no count, so the 2 is fixed. The plane offset serves both layouts, since the same
// display header comes first: 52 - 16 and 60 - 24 both give 36.
PointList endsOf(const ElementContext& line) { return {offsetof(LineRecord<Plane>, ends), 2, line.axisCount()}; }

}  // namespace

// ---- Line ----

Range Line::computeRange(const ElementContext& element) const { return pointList_range(element, endsOf(element)); }

std::string Line::displayName(const ElementContext& element) const {
    return isInfinite(element) ? msgFac_format(kLine<"INFINITE">, name()) : std::string(name());
}

void Line::print(const ElementContext& element, const DisplaySettings& settings) const {
    GElem::print(element, settings);
    if (settings.shows(Qualifier::PointData) && element.size() >= sizeof(LineRecord<Plane>)) {
        term_output(kAbsPoint<"POINTS">);
        pointList_print(element, endsOf(element), settings);
    }
}

// An infinite line runs on past the two ends that computeRange measures, so its stored range
// cannot be held strictly to them.
RangeCheck Line::checkRange(const ElementContext& element) const {
    return isInfinite(element) ? ehdr_checkRangeTolerant(element) : ehdr_checkRangeStrict(element);
}

// ---- Vert ----

PointList Vert::vertices(const ElementContext& element) const {
    // The points start at byte 38, right behind the count. The count is passed on as stored,
    // because verify has to see a number that is too high.
    return {sizeof(VertexListRecord), element.as<VertexListRecord>().vertexCount, element.axisCount()};
}

PointList Vert::allowedVertices(const ElementContext& element) const {
    const PointList claimed = vertices(element);
    // A line string that claims 150 vertices is treated as having 101, a point string as having
    // 48. Range, printing and the base dataSize all rest on this cut.
    return claimed.part(0, std::min(claimed.count, maxVertices()));
}

Range Vert::computeRange(const ElementContext& element) const {
    return pointList_range(element, allowedVertices(element));
}

void Vert::print(const ElementContext& element, const DisplaySettings& settings) const {
    GElem::print(element, settings);
    if (hasVertexCount(element)) printList(element, settings);
}

void Vert::printList(const ElementContext& element, const DisplaySettings& settings) const {
    const u32 count = vertexCount(element);
    if (settings.shows(Qualifier::NumberOf)) term_output(kVert<"VERTICES">, count);
    if (settings.shows(Qualifier::PointData)) {
        // The count above is the claimed one, so with 150 vertices this line tells the reader that
        // only the first 101 are listed.
        if (count > maxVertices()) term_output(kVert<"FIRSTVERTS">, maxVertices());
        printVertices(element, settings);
    }
}

void Vert::printVertices(const ElementContext& element, const DisplaySettings& settings) const {
    pointList_print(element, allowedVertices(element), settings);
}

VerifyVerdict Vert::verify(const ElementContext& element, const VerifySettings& settings) const {
    VerifyVerdict verdict = GElem::verify(element, settings);
    // Without a stored count, the limits below would be compared with bytes that are not part of
    // the element.
    if (verdict.ignored() || !hasVertexCount(element)) return verdict;

    const u32 count = vertexCount(element);
    if (count < minVertices()) verdict.report(kDgn<"VERTMIN">, minVertices());
    if (count > maxVertices()) verdict.report(kDgn<"VERTMAX">, maxVertices());
    return verdict;
}

VerifyVerdict Vert::quickCheck(const ElementContext& element, const VerifySettings& settings) const {
    VerifyVerdict verdict = GElem::quickCheck(element, settings);
    const u32 count = vertexCount(element);
    // Both limits lead to the same finding here, while verify names the limit that was broken.
    if (!verdict.ignored() && (count < minVertices() || count > maxVertices())) verdict.raise(kDgn<"BADELEM">);
    return verdict;
}

// ---- Shape and point string ----

VerifyVerdict Shape::verify(const ElementContext& element, const VerifySettings& settings) const {
    VerifyVerdict verdict = Vert::verify(element, settings);
    const u32 count = vertexCount(element);
    // Too many vertices have been reported by the base already, and the closing point is not
    // looked for in such a list.
    if (verdict.ignored() || !hasVertexCount(element) || count > maxVertices()) return verdict;

    const std::optional<Point> last = getVertex(element, count);
    // Numbers start at 1, so vertex number count is the last one. If it cannot be read, the shape
    // counts as not closed.
    if (!last || last != getVertex(element, 1)) verdict.report(kDgn<"SHAPCLOS">);
    return verdict;
}

u32 PStr::dataSize(const ElementContext& element) const {
    const PointList points = vertices(element);
    // Each vertex has a 16-byte orientation behind the list. Ten plane points end at 38 + 80 =
    // 118, and their orientations at 278.
    return points.end() + points.count * u32{sizeof(PointOrientation)};
}

// ---- Curves ----

PointList VertCurve::drawnVertices(const ElementContext& element) const {
    const PointList all = allowedVertices(element);
    // Of 8 vertices, 4 are left, starting at the third. The min keeps the unsigned subtraction
    // from wrapping: with 3 vertices it takes away 3 and leaves none.
    return all.part(kSlopePoints, all.count - std::min(all.count, 2 * kSlopePoints));
}

// The shortest curve has one segment, which may have no length.
bool VertCurve::drawsNothing(const ElementContext& element) const {
    // The minimum is 6, two slope points at each end and two drawn vertices between them, so only
    // numbers 3 and 4 need comparing. A start that cannot be read counts as nothing drawn.
    if (vertexCount(element) != minVertices()) return false;
    const std::optional<Point> start = getVertex(element, kSlopePoints + 1);
    return !start || start == getVertex(element, kSlopePoints + 2);
}

Range VertCurve::computeRange(const ElementContext& element) const {
    return pointList_range(element, drawnVertices(element));
}

VerifyVerdict VertCurve::verify(const ElementContext& element, const VerifySettings& settings) const {
    VerifyVerdict verdict = Vert::verify(element, settings);
    if (!verdict.ignored() && drawsNothing(element)) verdict.report(kDgn<"DATAZERO">);
    return verdict;
}

bool VertCurve::fix(ElementContext& element, const RepairActions& actions) const {
    bool changed = Vert::fix(element, actions);
    // Tested after the base has made its repairs, so the decision to delete rests on the element
    // as they left it.
    if (actions[RepairKeyword::Datazero] == RepairAction::Delete && drawsNothing(element)) {
        changed |= ehdr_repaired(deleteElement(element).ok(), kDgn<"DATAZERO">);
    }
    return changed;
}

Range Curve::computeRange(const ElementContext& element) const {
    Range range = VertCurve::computeRange(element);
    range.merge(element.getRange());
    return range;
}

void Curve::printVertices(const ElementContext& element, const DisplaySettings& settings) const {
    const PointList all = allowedVertices(element);
    // With fewer than 4 vertices the two slope parts would overlap, and with 0 or 1 the
    // subtraction for the ending part would wrap. With exactly 4, the middle part is empty and
    // printPart leaves out its heading.
    if (all.count < 2 * kSlopePoints) {
        pointList_print(element, all, settings);
        return;
    }
    const auto printPart = [&](CondValue heading, const PointList& part) {
        if (part.count == 0) return;
        term_output(heading);
        pointList_print(element, part, settings);
    };
    printPart(kCurve<"BEGSLOPE">, all.part(0, kSlopePoints));
    printPart(kAbsPoint<"POINTS">, drawnVertices(element));
    printPart(kCurve<"ENDSLOPE">, all.part(all.count - kSlopePoints, kSlopePoints));
}

VerifyVerdict Conic::verify(const ElementContext& element, const VerifySettings& settings) const {
    VerifyVerdict verdict = VertCurve::verify(element, settings);
    if (!verdict.ignored()) verdict.report(kDgn<"ETYPUNSP">, element.type());
    return verdict;
}

}  // namespace qrx::kez
