// The samples that hold every class. Tests name their elements by number, which the comments give.
#include "support/design/samples.h"

#include "kez/elements/classes/application_data.h"
#include "kez/elements/classes/bspline.h"
#include "kez/elements/classes/file_header.h"
#include "kez/elements/classes/raster.h"
#include "kez/elements/classes/reference.h"
#include "kez/elements/classes/shared_cell.h"
#include "kez/elements/classes/surface.h"
#include "kez/elements/linkage.h"
#include "support/design/pieces.h"

namespace qrx::test {

using namespace kez;
using namespace std::string_view_literals;

namespace {

// For elements whose content the editor does not know.
constexpr size_t kAnySize = 48;

// Copies at most Size characters and leaves the rest as zeros. A value of exactly Size characters
// has no zero behind it, and a longer one is cut.
template <size_t Size>
std::array<char, Size> chars(std::string_view value) {
    std::array<char, Size> stored{};
    value.copy(stored.data(), Size);
    return stored;
}

// The count is the length of the whole value, while chars cuts the text at Room, so the value has
// to fit. "site.dgn" in a room of 64 gives the count 8 and 56 zeros behind the text.
template <size_t Room>
CountedText<Room> counted(std::string_view value) {
    return {static_cast<i16>(value.size()), chars<Room>(value)};
}

// RADIX-50 packs three characters into a word, so WordCount limits the text: 2 words hold 6
// characters, 9 words hold 27.
template <size_t WordCount>
Rad50Text<WordCount> rad50(std::string_view value) {
    Rad50Text<WordCount> stored;
    dgnWord_putRad50Text(stored, value);
    return stored;
}

// Works on its own copy of the element and hands it back with a name linkage. Both packed words go
// into the linkage, so a name has at most six characters; "NORTH" leaves one free.
Element named(Element element, std::string_view name) {
    const Rad50Text<2> words = rad50<2>(name);
    return element.userLinkage(NameLinkage::kUserId, {words[0], words[1]});
}

// Serves both files. In 3D the two texts are empty and there is no clip boundary. The vertex count
// in the record and the points appended below must change together: 2 and 2 in 2D, 0 and none in
// 3D.
Element reference(const DesignBuilder& builder) {
    const ReferenceAttachment attachment{
        .file = counted<64>("site.dgn"),
        .attachmentNumber = 2,
        .fbopts = 0x8024,
        .fdopts = 0x0002,
        .viewFlags = {0x8084, 0x808F, 0x0084, 0xA0C0},
        .viewLevels = {maskOf({1, 2, 3, 63}), maskOf({7}), maskOf({8}), maskOf({9, 10})},
        .referenceOrigin = {1, 2, 3},
        .transformation = {{{1.0, 0.5, -0.5}, {2.0, 0.0, 0.0}, {0.0, 0.0, 3.0}}},
        .conversionFactor = 2.5,
        .masterOrigin = {4, 5, 6},
        .logicalName = counted<22>(builder.is3d() ? "" : "site"),
        .description = counted<174>(builder.is3d() ? "" : "Survey of the plot"),
        .clipVertexCount = static_cast<i16>(builder.is3d() ? 0 : 2),
    };
    Element element(kGroupDataType, 9, attachment);
    return builder.is3d() ? element : element.append(DgnPoint2d{-7, -8}).append(DgnPoint2d{70, 80});
}

// ---- The 2D file ----

// 4 to 12
void addLinesAndArcs(DesignBuilder& builder) {
    builder.add(builder.line({0, 0}, {12345, -5000}));
    // The stored range reaches 900 to every side although the line ends at (10, 10), so it differs
    // from a range worked out from the points.
    builder.add(
        builder.line({0, 0}, {10, 10}).properties(property::kHole).range(builder.box({{-900, -900}, {900, 900}})));
    // kNoPoint is an entry of the list but no corner of the figure: the range covers the four real
    // points only.
    builder.add(builder.vertexList(kLineStringType, {{0, 0}, {100, 0}, kNoPoint, {0, 50}, {100, 50}})
                    .range(builder.box({{0, 0}, {100, 50}}))
                    .level(2));
    builder.add(builder.vertexList(kShapeType, {{0, 0}, {400, 0}, {0, 300}, {0, 0}}).properties(property::kHole));
    // The first two and last two points of a curve only set its direction at the ends. The range
    // thus runs from x 0 to 200, without (-99, -99) or (999, 999), and its top of 90 leaves room
    // above the vertex at 80.
    builder.add(
        builder.vertexList(kCurveType, {{-99, -99}, {-50, 0}, {0, 0}, {100, 80}, {200, 0}, {250, 0}, {999, 999}})
            .range(builder.box({{0, 0}, {200, 90}})));
    // A point string carries one orientation for each point behind its vertices, so the array has
    // to be as long as the list: two here.
    builder.add(builder.vertexList(kPointStringType, {{5, 6}, {7, 8}}).append(std::array<PointOrientation, 2>{}));
    // A circle: 1000 - 12345 = -11345 and 2000 + 12345 = 14345 give the left and upper edges of
    // the range.
    builder.add(
        ellipse(builder, {12345, 12345, {{1000, 2000}}}).range(builder.box({{-11345, -10345}, {13345, 14345}})));
    // Turned by 90 degrees, the half axis of 100 lies along y and that of 50 along x, hence x 1000
    // ± 50 and y 2000 ± 100.
    builder.add(ellipse(builder, {100, 50, {{1000, 2000}, 90}}).range(builder.box({{950, 1900}, {1050, 2100}})));
    // The second angle is a sweep, not an end. From 90 degrees it goes back by 90, from (100,
    // 1200) to (2100, 200), and the range is that one quadrant.
    builder.add(arc(builder, {2000, 1000, {{100, 200}}}, 90, -90).range(builder.box({{100, 200}, {2100, 1200}})));
}

// 13 to 16
void addTexts(DesignBuilder& builder) {
    // Fields are given by their first character, counted from 1, and their length: the blanks of
    // "Room __ of ___" start at characters 6 and 12 and are 2 and 3 long.
    builder.add(text(builder, "Room __ of ___", {{6, 2, FieldJustification::Left}, {12, 3, FieldJustification::Right}},
                     {{500, 600}, 45})
                    .userLinkage(TagLinkage::kUserId, {13, 0}));
    builder.open(textNode(builder, 12, {{700, 800}, 30}));
    // The text has a zero inside. The sv suffix keeps all six bytes, where a plain literal would
    // end in front of the zero.
    builder.add(text(builder, "\xFE\xFD\x41\x00\x3A\x26"sv, {}, {{700, 800}}));
    builder.add(text(builder, "", {}, {{700, 780}}));
    builder.close();
}

// 17 to 31
void addChainsAndCells(DesignBuilder& builder) {
    // What is added between open and close becomes a component of the opened header, so each open
    // needs its close, and the components take the numbers that follow the header's.
    builder.open(builder.countedHeader(kComplexChainType));
    builder.add(builder.line({0, 0}, {1000, 0}));
    // Starts at (1000, 0), where the line before it ends, and sweeps 180 degrees through (1500,
    // 500) to (1000, 1000), so the chain has no gap.
    builder.add(arc(builder, {500, 500, {{1000, 500}}}, -90, 180).range(builder.box({{1000, 0}, {1500, 1000}})));
    builder.close();

    builder.open(builder.countedHeader(kComplexShapeType));
    builder.add(builder.line({0, 0}, {800, 0}));
    builder.add(builder.vertexList(kLineStringType, {{800, 0}, {400, 700}, {0, 0}}));
    builder.close();

    // The origin is written straight into the record by its offset. The Plane form of the record
    // fits this file; the 3D file has to use the Space form.
    builder.open(builder.cell("DOOR").put(offsetof(CellHeaderRecord<Plane>, origin), DgnPoint2d{5000, 40}));  // 23
    builder.add(builder.line({5000, 0}, {5000, 900}).level(4));
    // A cell inside the cell, without a name. It needs a close of its own before that of DOOR.
    builder.open(builder.cell("").properties(property::kHole));
    builder.add(builder.line({5000, 0}, {5800, 0}).level(63).elementClass(2));
    builder.close();
    builder.close();

    builder.open(sharedDefinition("Bolt M8"));  // 27
    builder.add(builder.line({0, 0}, {30, 0}).level(2));
    builder.add(builder.line({0, 0}, {0, 30}).level(5).elementClass(2));
    builder.close();
    // The level mask names 2 and 5, the levels of the two lines in the definition. A change to
    // those lines has to be carried over to it.
    builder.add(sharedInstance(builder, "Bolt M8", 0, maskOf({0, 2}), maskOf({2, 5})));
    // Names the same definition in other case. With the relative override its levels 2 and 5
    // appear as 10 and 13, each moved up by 8.
    builder.add(
        sharedInstance(builder, "BOLT M8", cell_override::kRelative | cell_override::kClass, 0, maskOf({10, 13})));
}

// 32 to 39
void addSplineAndRasters(DesignBuilder& builder) {
    // The counts in the header have to agree with the components below: 5 knots, 3 poles, and one
    // weight for each pole.
    builder.open(
        Element(kBsplineCurveType, 1, BsplineCurveRecord{.orderAndFlags = 0x23, .poleCount = 3, .knotCount = 5}));
    builder.add(fractions(kKnotType, {0, 0.25, 0.5, 0.75, 1}));
    builder.add(builder.vertexList(kPoleType, {{0, 0}, {50, 100}, {100, 0}}));
    builder.add(fractions(kWeightType, {1, 0.125, 1}).userLinkage(TagLinkage::kUserId, {35, 0}));
    builder.close();

    // The outline repeats its first point to close, which makes the vertexCount of 4. Its corners
    // follow from origin and extent: 10 + 64 = 74 and 20 + 32 = 52.
    const std::vector<Point> outline{{10, 20}, {74, 20}, {74, 52}, {10, 20}};
    const RasterHeaderRecord image{.style = {0x06C5, 1, 2},
                                   .extentX = 64,
                                   .extentY = 32,
                                   .resolution = 300.0,
                                   .scale = 0.5,
                                   .origin = {10, 20, 0},
                                   .vertexCount = 4};
    builder.open(Element(kRasterHeaderType, 1, image).appendBytes(builder.coordinates(outline)));
    builder.add(Element(kRasterType, 1, RasterRecord{{}, {0x010A, 3, 4}, 5, 6, 16})
                    .append(ul16(0xF0F0))
                    .range(builder.box(outline)));
    builder.close();

    builder.open(Element(kBinaryRasterHeaderType).sized(kAnySize));
    builder.add(Element(kRasterType, 1, RasterRecord{{}, {0x00C8}}).range(builder.box(outline)));
    builder.close();
}

// 40 to 50
void addDataWithContent(DesignBuilder& builder) {
    builder.add(Element(kGroupDataType, 1, ColourTableRecord{.file = counted<64>("bright.tbl")}));
    builder.add(Element(kGroupDataType, 2).appendBytes(bytesOfText("fonts.lib")).sized(228));
    builder.add(named(groupData(3, kAnySize), "TOP"));
    builder.add(named(groupData(3, 410).elementClass(1).style(2), "NORTH"));
    builder.add(reference(builder));

    // entryCount has to equal the number of entries appended. The blanks behind "Bolts" are part
    // of the stored name, as chars trims nothing.
    builder.add(Element(kApplicationDataType, 6, LevelNamesRecord{.entryCount = 2})  // 45
                    .append(LevelEntry{10, chars<34>("Bolts   "), chars<66>("Steel fixings"), 1})
                    .append(LevelEntry{40, chars<34>("Outer load-bearing walls"), chars<66>(""), 9})
                    .sized(874));
    // The same type and level as the element before, but namesGroups makes the entries behind the
    // record LevelGroupEntry instead of LevelEntry.
    builder.add(Element(kApplicationDataType, 6, LevelNamesRecord{.namesGroups = 1, .entryCount = 2})
                    .append(LevelGroupEntry{chars<34>("Structure"), 1, 0})
                    .append(LevelGroupEntry{chars<34>("Roof"), 2, 1})
                    .sized(874));
    builder.add(Element(kApplicationDataType, 20, ApplicationInfoRecord{.ident = 70000}));
    // entryBytes is the sum of what follows: two entries of a 4-byte number and 6 bytes of text, 2
    // * (4 + 6) = 20. The sv suffix keeps the zero that ends each name. The remaining bytes up to
    // 1520 lie outside the entries.
    builder.add(Element(kApplicationDataType, 23, NameMapRecord{.entryBytes = 20})
                    .group(NameMapRecord::kFonts)
                    .append(il32(3))
                    .appendBytes(bytesOfText("Plain\0"sv))
                    .append(il32(-128))
                    .appendBytes(bytesOfText("Fancy\0"sv))
                    .sized(1520));
    // Type and level 0 do not tell these elements apart from the plain ones at 52 and 53; the
    // element class does. Next comes the long form, which takes 102 bytes here and 110 in the 3D
    // file.
    builder.add(groupData(0, sizeof(PatternRecord)).elementClass(1));
    builder.add(
        Element(kGroupDataType, 0, PatternRecord{.format = PatternRecord::kLongForm}).elementClass(1).sized(102));
}

// From 51 on
void addNamedOnly(DesignBuilder& builder) {
    builder.add(Element(kDesignHeaderType, kExtendedHeaderLevel).sized(kMaxElementSize).bare());
    builder.add(groupData(0, 40));
    builder.add(groupData(0, kAnySize).elementClass(3));
    // The numbers from here on follow from the order in the lists, so a level put in the middle
    // shifts every element behind it.
    for (const int level : {4, 5, 6, 7, 10, 11, 12, 14}) builder.add(groupData(level, kAnySize));

    builder.add(applicationData(1, 1200));
    builder.add(applicationData(5, sizeof(ReferenceAttachment)));
    builder.add(applicationData(7, 604));
    builder.add(applicationData(8, 198));
    builder.add(applicationData(9, 1200));
    for (const int level : {2, 10, 11, 12, 13, 21, 22, 24, 25}) builder.add(applicationData(level, kAnySize));

    const Range somewhere = builder.box({{0, 0}, {100, 100}});
    builder.add(Element(kSubfigureType).sized(92).range(somewhere));
    for (const int type : {kDimensionType, kMultiLineType, kTagDataType, kTextArrayType, kTextStackType}) {
        builder.add(Element(type).sized(kAnySize).range(somewhere));
    }
    for (const int type : {51, 54, 56, 57, 60, 61, 62, 63, 100, 126}) builder.add(Element(type).sized(kAnySize).bare());
}

// Fills records that stand in the finished design already, reached by element number. Nothing is
// added or resized, so the numbers of the other elements stay as they are.
void fillSettings(Design& design) {
    DesignFileHeader& header = design.at<DesignFileHeader>(1);
    header.controlFlags = 0x8003;
    header.unitRoundoff = 250.0;
    header.unitsPerGrid = 1000;
    header.gridReference = 12;
    header.activeAngle = -22.5;
    header.angleRoundoff = 15.0;
    header.activeScale = {1.0, 2.0, 0.5};
    header.scaleRoundoff = 0.25;
    header.characterSize = {600, 700};
    header.nodeSpacing = 300;
    header.nodeLineLength = 255;
    header.nodeJustification = 2;
    header.activeFont = 3;
    header.activeLevel = 63;
    // The shift binds tighter than the bar, so this is weight 2 in the upper bits joined with 4 in
    // the lower ones.
    header.activeAppearance = {property::kNew, {2 << Symbology::kWeightShift | 4, 9}};
    header.fbfdcnFlags = 0x0410;
    header.globalOrigin = {1000.0, -2000.0, 0.0};
    header.cellLibrary = fileSpec("SYS", 1, 2, "DOORS", "CEL");
    header.graphicGroupBase = 5;
    header.nodeNumberBase = 6;
    header.databaseFile = fileSpec("DB0", 30, 40, "INVENTORY", "DBS");
    header.cntrl1Flags = 0x008A;

    LevelSymbologyRecord& symbology = design.at<LevelSymbologyRecord>(3);
    symbology.flags = LevelSymbologyRecord::kEnabled | LevelSymbologyRecord::kWeight;
    // Just the first and the last entry are set, which puts the values at both ends of the table.
    symbology.levels.front() = {31 << Symbology::kWeightShift | 7, 255};
    symbology.levels.back() = {1 << Symbology::kWeightShift | 2, 3};
}

// ---- The 3D file ----

// 4 to 14
void addPlacedElements(DesignBuilder& builder) {
    // Shared by the ellipse, the arc and the text. It stands figures up: their x axis stays along
    // x, and their y axis points down along z, as the ranges below show.
    const Placement upright{{1000, 2000, 3000}, 90};
    builder.add(builder.line({1, 2, 3}, {-40, 50, 60}));
    builder.add(builder.vertexList(kShapeType, {{0, 0, 7}, {400, 0, 8}, {0, 300, 9}, {0, 0, 7}}));
    builder.add(builder.vertexList(kCurveType, {{-9, 0, 0}, {-5, 0, 0}, {0, 0, 0}, {0, 0, 80}, {5, 0, 0}, {9, 0, 0}})
                    .range(builder.box({{0, 0, 0}, {0, 0, 80}})));
    builder.add(builder.vertexList(kPointStringType, {{5, 6, 7}}).append(PointOrientation{}));
    builder.add(ellipse(builder, {100, 50, upright}).range({{900, 2000, 2950}, {1100, 2000, 3050}}));
    // The first quarter of the ellipse above. It runs from (1100, 2000, 3000) to (1000, 2000,
    // 2950), so z goes down from 3000 and y stays at 2000.
    builder.add(arc(builder, {100, 50, upright}, 0, 90).range({{1000, 2000, 2950}, {1100, 2000, 3000}}));
    builder.add(text(builder, "Up", {{1, 2, FieldJustification::Centre}}, upright));

    builder.open(textNode(builder, 1, {{7, 8, 9}}));  // 11
    builder.add(text(builder, "Note", {}, {{7, 8, 9}}));
    builder.close();

    builder.open(builder.cell("LAMP")
                     .properties(property::kViewIndependent)
                     .put(offsetof(CellHeaderRecord<Space>, origin), DgnPoint3d{11, 12, 13}));
    builder.add(builder.line({11, 12, 13}, {11, 12, 99}));
    builder.close();
}

// 15 to 26
void addSurfaces(DesignBuilder& builder) {
    builder.open(Element(kSurfaceType, 1, SurfaceRecord{.surfaceType = 9}).linkage(ul64{}));
    builder.add(builder.line({0, 0, 0}, {100, 0, 0}));
    builder.add(builder.line({0, 100, 0}, {100, 100, 50}));
    builder.close();

    // furtherBoundaries counts the boundaries behind the first, so 1 goes with the two shapes that
    // the loop adds, at z 0 and z 500.
    builder.open(Element(kSolidType, 1, SurfaceRecord{.surfaceType = 8, .furtherBoundaries = 1}).linkage(ul64{}));
    for (const i32 z : {0, 500})
        builder.add(builder.vertexList(kShapeType, {{0, 0, z}, {40, 0, z}, {0, 30, z}, {0, 0, z}}));
    builder.close();

    builder.add(Element(kConeType, 1, ConeRecord{}).range({{-5, -5, 0}, {5, 5, 20}}));  // 21

    builder.open(Element(kBsplineSurfaceType, 1, BsplineSurfaceRecord{}));
    builder.add(fractions(kKnotType, {0.5}));
    // Boundary points have two coordinates in the 3D file as well, so they are appended as
    // DgnPoint2d. vertexCount has to match them.
    builder.add(Element(kBoundaryType, 1, BoundaryRecord{.boundaryNumber = 1, .vertexCount = 2})
                    .append(DgnPoint2d{0, 1000})
                    .append(DgnPoint2d{2000, 3000}));
    // Two rows of two poles: (0, 0, 0) and (100, 0, 0), then (0, 100, 0) and (100, 100, 100), as y
    // serves as the height of the second pole too.
    for (const i32 y : {0, 100}) builder.add(builder.vertexList(kPoleType, {{0, y, 0}, {100, y, y}}));
    builder.close();
}

}  // namespace

// The order of these calls gives the elements their numbers. New samples belong at the end of
// addNamedOnly, or the numbers that tests use will shift.
Design sampleDesign2d() {
    DesignBuilder builder(DesignKind::Design2d);
    addLinesAndArcs(builder);
    addTexts(builder);
    addChainsAndCells(builder);
    addSplineAndRasters(builder);
    addDataWithContent(builder);
    addNamedOnly(builder);
    Design design = builder.finish();
    fillSettings(design);
    return design;
}

Design sampleDesign3d() {
    DesignBuilder builder(DesignKind::Design3d);
    addPlacedElements(builder);
    addSurfaces(builder);
    builder.add(reference(builder));  // 27
    builder.add(
        Element(kGroupDataType, 0, PatternRecord{.format = PatternRecord::kLongForm}).elementClass(1).sized(110));
    return builder.finish();
}

Design sampleCellLibrary() {
    // Taken from the record of a library cell but used below on the header of an ordinary cell,
    // which relies on both keeping their masks at the same offset.
    constexpr size_t kMasks = offsetof(LibraryCellRecord, masks);
    DesignBuilder builder(DesignKind::Library2d);

    builder.open(
        builder.libraryCell("DOOR").put(offsetof(LibraryCellRecord, description), rad50<9>("SINGLE DOOR 900")));
    builder.add(builder.line({0, 0}, {0, 900}).level(4));
    builder.close();

    // 4: with a reference to the door, an orphan of its own name, and a shared instance of the door.
    builder.open(builder.libraryCell("HOUSE").put(offsetof(LibraryCellRecord, cellType), il16(5)));
    // The masks repeat what the door holds, a line on level 4, and the range is that of the line,
    // although this header has no components itself.
    builder.open(builder.cell("DOOR").put(kMasks, CellMasks{1, maskOf({4})}).range(builder.box({{0, 0}, {0, 900}})));
    builder.close();
    builder.open(builder.cell("HOUSE").properties(property::kHole));
    builder.add(builder.line({0, 0}, {5000, 0}));
    builder.close();
    builder.add(sharedInstance(builder, "DOOR", cell_override::kLevel, 1, maskOf({9})));
    builder.close();

    builder.open(builder.libraryCell("MARK").properties(property::kViewIndependent));  // 9
    builder.add(ellipse(builder, {10, 10}).range(builder.box({{-10, -10}, {10, 10}})));
    builder.close();

    // The index file is set last, since element 1 is reached through the finished design. A
    // library has this one element in front of its cells, so DOOR is number 2.
    Design design = builder.finish();
    design.at<CellLibraryHeader>(1).indexFile = fileSpec("SYS", 1, 2, "DOORS", "CDX");
    return design;
}

}  // namespace qrx::test
