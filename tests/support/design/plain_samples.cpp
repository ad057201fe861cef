/*
 * Makes sample designs in 2D: a small one with nested components, and series of a given count that
 * repeat a simple pattern on a grid or in a row. Each function drives a builder from the opening
 * elements to the marker. Two of the series need states that the builder does not produce, so they
 * change bits in the finished bytes, finding the elements by number.
 */
#include "kez/elements/linkage.h"
#include "support/design/pieces.h"
#include "support/design/samples.h"

namespace qrx::test {

using namespace kez;

Design smallDesign() {
    DesignBuilder builder(DesignKind::Design2d);
    builder.add(builder.line({0, 0}, {100, 50}));
    builder.add(builder.vertexList(kLineStringType, {{-200, 0}, {0, 12345}, {300, -40}})
                    .level(2)
                    .colour(3)
                    .weight(2)
                    .style(1)
                    .group(7));

    builder.open(builder.countedHeader(kComplexChainType).level(3));
    builder.add(builder.line({1000, 1000}, {2000, 1000}).level(3));
    builder.add(builder.line({2000, 1000}, {2000, 3000}).level(3));
    builder.close();

    builder.open(builder.cell("DOOR").userLinkage(TagLinkage::kUserId, {9, 0}));
    builder.add(builder.line({5000, 0}, {5000, 900}).level(4));
    // The shape lies inside the cell and is closed first, so its range is complete when the cell's
    // is formed.
    builder.open(builder.countedHeader(kComplexShapeType).level(5));
    builder.add(builder.line({5000, 0}, {5800, 0}).level(5));
    builder.add(builder.vertexList(kLineStringType, {{5800, 0}, {5400, 700}, {5000, 0}}).level(5));
    builder.close();
    builder.close();

    builder.add(builder.line({-50, -60}, {70, 80}).level(6).userLinkage(TagLinkage::kUserId, {14, 0}));
    return builder.finish();
}

Design linesDesign(u32 count) {
    constexpr i32 kPerRow = 1000;
    constexpr i32 kSpacing = 1000;
    constexpr i32 kVertexCount = 10;
    constexpr i32 kStep = kSpacing / kVertexCount;

    DesignBuilder builder(DesignKind::Design2d);
    // A count beyond the range of i32 turns negative here and gives no elements.
    for (i32 i = 0; i < static_cast<i32>(count); ++i) {
        std::vector<Point> points;
        for (i32 vertex = 0; vertex < kVertexCount; ++vertex) {
            // Each element has a square of 1000 units, 1000 to a row, and zigzags through it. For
            // i = 1001 the square begins at (1000, 1000), and vertex 3 is at (1300, 1100).
            points.push_back({i % kPerRow * kSpacing + vertex * kStep, i / kPerRow * kSpacing + vertex % 2 * kStep});
        }
        Element element =
            i % 2 == 0 ? builder.line(points.front(), points.back()) : builder.vertexList(kLineStringType, points);
        // Levels begin at 1 and start over before `kLevelCount`, so level 0 is left out. Colours
        // start over after 255.
        builder.add(element.level(1 + i % static_cast<i32>(kLevelCount - 1)).colour(static_cast<u8>(i)));
    }
    return builder.finish();
}

Design cellsDesign(u32 count) {
    DesignBuilder builder(DesignKind::Design2d);
    for (i32 i = 0; i < static_cast<i32>(count); ++i) {
        builder.open(builder.cell("BOX"));
        builder.add(builder.line({i, 0}, {i, 100}));
        builder.add(builder.line({i, 100}, {i + 1, 100}));
        builder.close();
    }
    return allDeleted(builder.finish());
}

Design allDeleted(Design design) {
    // Skips the three opening elements and stops before the marker, so it suits design files but
    // not libraries. Lengths stay as they are, and the elements can still be stepped through.
    for (u32 number = 4; number < design.markerNumber(); ++number) {
        ul16& identity = design.at<ElementPrefix>(number).identity;
        identity = static_cast<u16>(identity | ElementPrefix::kDeletedBit);
    }
    return design;
}

Design linkedDesign(u32 count) {
    constexpr i32 kPerRow = 1000;
    constexpr i32 kSpacing = 1000;

    DesignBuilder builder(DesignKind::Design2d);
    // Elements with an odd index have a linkage but lose the attribute bit. An element with
    // linkages sets that bit itself, so it can be cleared only in the finished bytes, and the
    // numbers are kept until then. The first is index 1, element 5.
    std::vector<u32> unowned;
    for (i32 i = 0; i < static_cast<i32>(count); ++i) {
        const Point at{i % kPerRow * kSpacing, i / kPerRow * kSpacing};
        Element line = builder.line(at, {at[kX] + kSpacing / 2, at[kY]});
        if (i % 2 == 1) line.userLinkage(TagLinkage::kUserId, {static_cast<u16>(i), 0});
        const u32 number = builder.add(line.level(1 + i % static_cast<i32>(kLevelCount - 1)));
        if (i % 2 == 1) unowned.push_back(number);
    }
    Design design = builder.finish();
    for (const u32 number : unowned) {
        ul16& properties = design.at<DisplayHeader>(number).appearance.classAndProperties;
        properties = static_cast<u16>(properties & ~property::kAttributes);
    }
    return design;
}

// Lines and texts take turns. Texts with an index from `longFrom` on have 24 characters instead of
// 14, so two designs of equal count that differ in `longFrom` have the same bytes up to the first
// text that differs.
Design textsDesign(u32 count, u32 longFrom) {
    constexpr i32 kPerRow = 1000;
    constexpr i32 kSpacing = 1000;

    DesignBuilder builder(DesignKind::Design2d);
    for (i32 i = 0; i < static_cast<i32>(count); ++i) {
        const Point at{i % kPerRow * kSpacing, i / kPerRow * kSpacing};
        builder.add(i % 2 == 0
                        ? builder.line(at, {at[kX] + kSpacing / 2, at[kY]})
                        : text(builder, i < static_cast<i64>(longFrom) ? "Room __ of ___" : "Room __ of ___, and more",
                               {}, {at}));
    }
    return builder.finish();
}

}  // namespace qrx::test
