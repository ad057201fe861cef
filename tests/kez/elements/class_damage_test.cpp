// The problems that the concrete classes find, and their repairs. Element numbers are those of the samples.
#include <gtest/gtest.h>

#include "kez/elements/classes/bspline.h"
#include "kez/elements/classes/ellipse.h"
#include "kez/elements/classes/group_data.h"
#include "kez/elements/classes/raster.h"
#include "kez/elements/classes/shared_cell.h"
#include "kez/elements/classes/text.h"
#include "open_design.h"
#include "support/design/pieces.h"

namespace qrx::test {
namespace {

using namespace kez;
using enum Repair;
using Inflict = std::function<void(Design&)>;

// `change` takes the record at the start of the element.
template <typename Record, typename Change>
Inflict in(u32 number, Change change) {
    // The lambda holds copies of number and change, so it can sit in a table row and run later.
    // The caller must name the record that the element really starts with.
    return [=](Design& design) { change(design.at<Record>(number)); };
}

// Field comes from the member pointer and Value is deduced on its own, so a row may give a plain
// int and have it converted. The arc row stores 400 * 360000 = 144000000, shown in the message as
// 400.000000: sweepAngle counts 360000ths of a degree.
template <typename Record, typename Field, typename Value>
Inflict set(u32 number, Field Record::*field, Value value) {
    return [=](Design& design) { design.at<Record>(number).*field = Field(value); };
}

template <typename Value>
Inflict poke(u32 number, size_t offset, Value value) {
    // As many bytes as Value has are overwritten and nothing moves. Hence the rows spell out types
    // such as u8{3} or ul16(1), where a bare int would overwrite more.
    return [=](Design& design) { design.at<Value>(number, offset) = value; };
}

// The order counts. In both(onlyText(...), poke(4, ...)) the file is replaced first; the other way
// round, the poke would be lost with the old file.
Inflict both(Inflict first, Inflict second) {
    return [=](Design& design) {
        first(design);
        second(design);
    };
}

Inflict identity(u32 number, u16 mask, int bits) {
    // Only the bits of mask are cleared, so level, type and flags share the word without
    // disturbing one another. A mask of 0 clears nothing and just adds bits, as the kFence row
    // does with kComplexBit.
    return in<ElementPrefix>(number, [=](auto& prefix) { prefix.identity = u16((prefix.identity & ~mask) | bits); });
}

// The level occupies the lowest bits and needs no shift. The value is not clipped, so one wider
// than the mask would spill into its neighbours.
Inflict level(u32 number, int value) { return identity(number, ElementPrefix::kLevelMask, value); }
Inflict type(u32 number, int value) {
    return identity(number, ElementPrefix::kTypeMask, value << ElementPrefix::kTypeShift);
}

Inflict appearance(u32 number, u16 classAndProperties) {
    // The whole 16-bit word is replaced. A row that passes only property::kHole also sets the
    // class to 0, and 9 means class 9 with no properties.
    return poke(number, offsetof(DisplayHeader, appearance), ul16(classAndProperties));
}

// The stored vertices and the element's length stay as they are, so the count can claim more or
// fewer than there are.
Inflict vertexCount(u32 number, u16 count) { return set(number, &VertexListRecord::vertexCount, count); }

template <typename Point>
Inflict vertex(u32 number, size_t index, Point point) {
    // The size of the point is the stride, so its type must suit the file: DgnPoint2d in 2d,
    // DgnPoint3d in 3d. Index 3 is the fourth vertex.
    return poke(number, sizeof(VertexListRecord) + index * sizeof point, point);
}

Inflict name(u32 number, size_t offset, std::string_view text) {
    // RAD50 has no lower case, so the rows give these names in capitals. The lambda keeps only a
    // view of the text, which must outlive it, as literals do.
    return [=](Design& design) { dgnWord_putRad50Text(design.at<Rad50CellName>(number, offset), text); };
}

Inflict cellName(u32 number, std::string_view text) {
    return name(number, offsetof(CellHeaderRecord<Plane>, name), text);
}
// Cells defined in a library keep their name in another record than placed ones, so kMark is
// renamed with this and kReference with cellName.
Inflict libraryName(u32 number, std::string_view text) { return name(number, offsetof(LibraryCellRecord, name), text); }

Inflict sharedName(u32 number, std::string_view text) {
    return in<SharedInstanceRecord>(number, [=](auto& cell) {
        // The field is cleared first because copy writes no terminator: "GATE" over a longer name
        // would keep the old ending. Text longer than the field is cut.
        cell.body.name = {};
        text.copy(cell.body.name.data(), cell.body.name.size());
    });
}

Inflict masks(u32 number, u64 classes, u64 levels) {
    // Both masks are written, so a row that is after one must give the right value for the other.
    // masks(kOrphan, 0, maskOf({63})) keeps level 63, which the components have, so that the class
    // mask is what gets reported.
    return poke(number, kCellMasksOffset, CellMasks{static_cast<u16>(classes), levels});
}

// The header claims no more than itself.
Inflict noComponents(u32 number) {
    return [=](Design& design) {
        // The next number is the first component, so the two offsets bound the header element
        // alone. wordsInDescription counts only what follows ComplexHeader, hence the subtraction.
        // The components stay in the file but are no longer claimed.
        const u32 size = design.offsetOf(number + 1) - design.offsetOf(number);
        design.at<ComplexHeader>(number).wordsInDescription =
            static_cast<u16>((size - sizeof(ComplexHeader)) / kWordSize);
    };
}

// The element at the end of a file of its own.
Inflict insteadOnly(DesignKind kind, std::function<Element(const DesignBuilder&)> make) {
    // The design passed in is dropped whole. The builder's opening elements come first, so the new
    // element is number 4 in a design file and number 2 in a library, and the rows must use those
    // numbers.
    return [=](Design& design) {
        DesignBuilder builder(kind);
        builder.add(make(builder));
        design = builder.finish();
    };
}

Inflict onlyText(std::string_view characters, const std::vector<EnterDataField>& fields) {
    return insteadOnly(DesignKind::Design2d, [=](auto& builder) { return text(builder, characters, fields); });
}

std::function<void(DesignFile&)> action(RepairKeyword keyword, RepairAction chosen) {
    // Sets the action for one keyword, so that the same damage can be tried under different
    // settings: NODEHIGH is expected to give Mends without this and Leaves with Ignore.
    return [=](DesignFile& file) { file.repair[keyword] = chosen; };
}

template <typename Field, typename Value>
Inflict header(Field DesignFileHeader::*field, Value value) {
    return set(1, field, value);
}

// A row holds the damage, the element where the problem is expected, its message or keyword, the
// verdict, and optionally the outcome of repair and an action. The element need not be the damaged
// one: a wrong type at kNode + 2 is reported for kNode. Each row starts from the sample afresh,
// since rows that follow a replaced file still use the sample's numbers.
TEST(ClassDamage, InA2dFile) {
    // An element inserted into sampleDesign2d shifts all numbers behind it, including the bare 21
    // and 22 in the rows. kDoor + 1 is a component of kDoor, and kOrphan lies inside kDoor too, so
    // a class changed at kOrphan + 1 is reported for kDoor.
    constexpr u32 kLine = 4, kInfiniteLine = 5, kLineString = 6, kShape = 7, kCurve = 8, kPoints = 9, kEllipse = 11,
                  kArc = 12, kText = 13, kNode = 14, kDoor = 23, kOrphan = 25, kDefinition = 27, kInstance = 30,
                  kRelative = 31, kSpline = 32, kRaster = 36, kColours = 40, kView = 43, kPattern = 49,
                  kExtendedHeader = 51, kFence = 52;
    // The fields start right behind the 14 characters, so a sample text of another length would
    // move them.
    constexpr size_t kFields = sizeof(TextRecord<Plane>) + 14;
    // Positions count from 1. Field 0 as (6, 8) covers 6 to 13 and runs into the field at 12,
    // which gives EDFOVLP. Field 1 as (12, 4) ends at 15, past the 14 characters, which gives
    // EDFLNG. The cast lets justifications 2 and -2 through.
    const auto field = [](size_t index, u8 position, u8 length, int justification) {
        return poke(kText, kFields + index * sizeof(EnterDataField),
                    EnterDataField{position, length, static_cast<FieldJustification>(justification)});
    };
    const auto textCounts = [](u8 bytes, u8 fields) {
        return set(kText, &TextRecord<Plane>::counts, TextCounts{bytes, fields});
    };
    // One field for each of the 21 characters, in order and without overlap, so that only the
    // limit of 20 is exceeded.
    std::vector<EnterDataField> manyFields;
    for (u8 position = 1; position <= 21; ++position) manyFields.push_back({position, 1});
    // Six vertices are the least a curve may have, so the count is in order. The outer two at each
    // end only give slopes; the curve itself runs between the middle two, both (2, 2), and has no
    // length.
    const Inflict idleCurve = insteadOnly(DesignKind::Design2d, [](auto& builder) {
        return builder.vertexList(kCurveType, {{0, 0}, {1, 1}, {2, 2}, {2, 2}, {3, 3}, {4, 4}});
    });
    // The definitions become numbers 4 and 6, each followed by its line. Case does not count, so
    // the second is a duplicate of the first.
    const Inflict secondDefinition = [](Design& design) {
        DesignBuilder builder(DesignKind::Design2d);
        for (const std::string_view text : {"Nut", "NUT"}) {
            builder.open(sharedDefinition(text));
            builder.add(builder.line({0, 0}, {1, 1}));
            builder.close();
        }
        design = builder.finish();
    };
    // The instance, number 5, stands between open and close, so the cell would contain itself.
    // insteadOnly cannot build this, as it adds a single element.
    const Inflict selfHolding = [](Design& design) {
        DesignBuilder builder(DesignKind::Design2d);
        builder.open(sharedDefinition("Nut"));
        builder.add(sharedInstance(builder, "nut", 0, 1, maskOf({1})));
        builder.close();
        design = builder.finish();
    };

    // clang-format off
    expectDamage(sampleDesign2d(), {
        // Vertex lists
        {vertexCount(kLineString, 1), kLineString, "VERTMIN: Not enough veritices for element (2)", "BADELEM"},
        {vertexCount(kLineString, 102), kLineString, "VERTMAX: Number of Vertices is greater than 101", "BADELEM"},
        {vertexCount(kShape, 2), kShape, "VERTMIN: Not enough veritices for element (3)", "BADELEM"},
        {vertexCount(kCurve, 5), kCurve, "VERTMIN: Not enough veritices for element (6)", "BADELEM"},
        {vertexCount(kPoints, 0), kPoints, "VERTMIN: Not enough veritices for element (1)", "BADELEM"},
        {vertexCount(kPoints, 49), kPoints, "VERTMAX: Number of Vertices is greater than 48", "BADELEM"},
        {vertex(kShape, 3, DgnPoint2d{0, 1}), kShape, "SHAPCLOS", "ICELEM"},
        {vertexCount(kShape, 5), kShape, "SHAPCLOS", "BADELEM"},
        {poke(kLine, offsetof(LineRecord<Plane>, ends), DgnPoint2d{10, 0}), kLine,
         "RANGXLO: Calculated xlow 10 ", "ICELEM", Mends},
        {appearance(kInfiniteLine, 0), kInfiniteLine, "ERNGBAD", "ABELEM", Mends},
        {vertex(kLineString, 3, DgnPoint2d{0, 60}), kLineString, "RANGYHI: Calculated yhigh 60 ", "ICELEM", Mends},
        {vertex(kCurve, 3, DgnPoint2d{100, 95}), kCurve, "RANGYHI: Calculated yhigh 95 ", "ICELEM", Mends},
        {appearance(kCurve, property::kHole), kCurve, "PROPINC", "ICELEM", Restores},
        {type(kCurve, kConicType), kCurve, "ETYPUNSP: Element type (13)", "ABELEM"},
        {idleCurve, 4, "DATAZERO", "ABELEM"},
        {idleCurve, 4, "DATAZERO", "ABELEM", Mends, action(RepairKeyword::Datazero, RepairAction::Delete)},

        // Ellipses and arcs
        {set(kArc, &ArcRecord<Plane>::sweepAngle, 400 * 360000), kArc,
         "SWARANGE: Arc sweep angle (400.000000)", "ABELEM"},
        {appearance(kArc, property::kHole), kArc, "PROPINC", "ICELEM", Restores},
        {set(kEllipse, &EllipseRecord<Plane>::origin, DgnDoublePoint2d{0.0, -3e9}), kEllipse, "ORIGOFFD", "BADELEM"},
        {set(kEllipse, &EllipseRecord<Plane>::rotation, 0), kEllipse, "RANGXLO: Calculated xlow 900 ", "ABELEM", Mends},

        // Texts. The sample has the fields (6, 2, -1) and (12, 3, 1) in 14 characters.
        {onlyText("", {}), 4, "TXTZERO", "IRELEM"},
        {textCounts(200, 0), kText, "TXTOVF", "BADELEM", Mends},
        {both(onlyText("abcd", {{1, 1}}), poke(4, sizeof(TextRecord<Plane>) - 1, u8{2})), 4, "EDFOVF", "BADELEM"},
        {onlyText("123456789012345678901", manyFields), 4,
         "EDFMAX: Text element should not exceed 20 enter-data-fields (21)", "ABELEM", Mends},
        {both(field(0, 12, 3, 1), field(1, 6, 2, -1)), kText, "EDFSORT", "ABELEM", Restores},
        {field(0, 0, 2, -1), kText, "EDFSORT", "ABELEM", Mends},
        {field(1, 6, 3, 1), kText, "EDFSORT", "ABELEM", Mends},
        {field(0, 6, 0, -1), kText, "EDFZERO", "ABELEM", Mends},
        {field(1, 12, 3, 2), kText, "EDFJUST", "ABELEM", Restores},
        {field(1, 12, 3, -2), kText, "EDFJUST", "ABELEM", Restores},
        {field(0, 6, 8, -1), kText, "EDFOVLP", "ABELEM", Mends},
        {field(1, 12, 4, 1), kText, "EDFLNG", "ABELEM", Mends},
        {onlyText("a", {{1, 1}, {2, 1}}), 4, "EDFNCHR", "ABELEM", Mends},
        {appearance(kText, property::kAttributes | 0x20), kText, "PROPRESV", "ICELEM", Restores},
        {set(kNode, &TextNodeRecord<Plane>::nodeNumber, u16{100}), kNode,
         "NODEHIGH: Node number (100) is higher than design header CANODE (100)", "IRELEM", Mends},
        {set(kNode, &TextNodeRecord<Plane>::nodeNumber, u16{100}), kNode,
         "NODEHIGH", "IRELEM", Leaves, action(RepairKeyword::Nodehigh, RepairAction::Ignore)},
        {set(kNode, &TextNodeRecord<Plane>::nodeNumber, u16{65535}), kNode, "NODEHIGH", "IRELEM"},
        {type(kNode + 2, kDimensionType), kNode, "ETYPHDCM: Some component types (33)", "ABELEM"},

        // Cells
        {level(kDoor, 3), kDoor, "ELVLBAD: Element type (2) must not reside on level (3)", "BADELEM", Restores},
        {masks(kOrphan, 0, maskOf({63})), kOrphan,
         "CCLMHDCM: Component classes (2) do not match header mask (empty)", "IRELEM", Restores},
        {masks(kOrphan, maskOf({2}), maskOf({1, 62})), kOrphan,
         "CLVMHDCM: Component levels (63) do not match header mask (1,62)", "IRELEM", Restores},
        {appearance(kDoor + 1, 9), kDoor, "CCLMBAD: Some component classes (9) are invalid", "ABELEM", Mends},
        {level(kDoor + 1, 0), kDoor, "CLVMHDCM", "IRELEM", Mends},
        {appearance(kOrphan + 1, 9), kDoor, "CCLMHDCM", "ABELEM", Mends},
        {appearance(kOrphan, 0), kOrphan, "CELDORPF", "IRELEM", Restores},
        {both(appearance(kOrphan, 0), cellName(kOrphan, "DOOR")), kOrphan, "CELRCURS: Cell (DOOR)", "IVELEM"},
        {noComponents(kDoor), kDoor, "CELDVOID", "BADELEM", Mends},
        {noComponents(kDoor), kDoor,
         "CELDVOID", "BADELEM", Leaves, action(RepairKeyword::Celdvoid, RepairAction::Ignore)},
        {noComponents(kOrphan), kOrphan, "CELDVOID", "BADELEM"},
        {insteadOnly(DesignKind::Design2d, [](auto& builder) { return builder.libraryCell("A"); }), 4,
         "ETYPFTYP", "IVELEM", Leaves, action(RepairKeyword::Celdvoid, RepairAction::Ignore)},

        // Shared cells
        {noComponents(kDefinition), kDefinition, "CELDVOID", "BADELEM", Mends},
        {secondDefinition, 6, "CELDDUP: Duplicate cell definition (NUT), first defined (4)", "ABELEM"},
        {secondDefinition, 6, "CELDDUP", "ABELEM", Mends, action(RepairKeyword::Celddup, RepairAction::Remove)},
        {in<ComplexHeader>(kDefinition, [](auto& cell) { cell.wordsInDescription += 180; }), kRelative,
         "CELRCURS: Cell (BOLT M8)", "IVELEM"},
        {selfHolding, 5, "CELRCURS: Cell (nut)", "IVELEM"},
        {sharedName(kInstance, "Sixteen letters!"), kInstance,
         "CELDNFND: Cell definition (Sixteen letters!) ", "BADELEM"},
        {masks(kInstance, maskOf({1}), maskOf({2, 5})), kInstance,
         "CCLMSHI: Shared Instance (Bolt M8) class mask (1) does not match def (0,2)", "ABELEM", Restores},
        {level(kInstance, 5), kInstance,
         "ELVLSHI: Shared Instance (Bolt M8) level should be (2) instead of (5)", "ABELEM", Restores},
        {masks(kRelative, 0, maskOf({2, 5})), kRelative,
         "CLVMSHI: Shared Instance (BOLT M8) level mask (2,5) does not match def (10,13)", "ABELEM", Restores},
        {level(kRelative, 62), kRelative,
         "CLVMSHI: Shared Instance (BOLT M8) level mask (10,13) does not match def (62,63)", "ABELEM", Mends},
        {set(kInstance, &SharedInstanceRecord::overrides, cell_override::kLevel), kInstance,
         "CLVMSHI: Shared Instance (Bolt M8) level mask (2,5) does not match def (2)", "ABELEM", Mends},

        // B-splines and rasters
        {type(21, kWeightType), 21, "HTYPWRONG: Header is the wrong type (14) for this element type (28)", "BADELEM"},
        {type(22, kPoleType), 22, "HTYPWRONG: Header is the wrong type (14) for this element type (21)", "BADELEM"},
        {type(kSpline + 2, kLineStringType), kSpline, "ETYPHDCM: Some component types (4)", "ABELEM"},
        {vertex(kSpline + 2, 1, DgnPoint2d{50, 90}), kSpline, "RANGYHI: Calculated yhigh 90 ", "ICELEM", Mends},
        {set(kRaster, &RasterHeaderRecord::vertexCount, u16{3}), kRaster,
         "VERTMIN: Not enough veritices for element (4)", "BADELEM"},
        {set(kRaster, &RasterHeaderRecord::vertexCount, u16{102}), kRaster,
         "VERTMAX: Number of Vertices is greater than 101", "BADELEM"},
        {type(kRaster + 1, kDimensionType), kRaster, "ETYPHDCM: Some component types (33)", "ABELEM"},

        // The opening elements
        {header(&DesignFileHeader::unitsPerSubUnit, 0), 1, "DHWUBAD", "ABELEM"},
        {header(&DesignFileHeader::activeAngle, -360.5), 1, "DHAABAD", "ABELEM", Mends},
        {header(&DesignFileHeader::activeLevel, u8{64}), 1, "DHLVBAD", "ABELEM", Mends},
        {header(&DesignFileHeader::activeLevel, u8{0}), 1, "DHLVBAD", "ABELEM", Mends},
        {header(&DesignFileHeader::grafic, u16{4}), 1, "DHGGBAD", "ABELEM", Mends},
        {header(&DesignFileHeader::canode, u16{5}), 1, "DHNNBAD", "ABELEM", Mends},
        {header(&DesignFileHeader::canode, u16{5}), kNode, "NODEHIGH", "IRELEM", Mends},
        {header(&DesignFileHeader::cellLibrary, fileSpec("SYS", 1, 2, "A B",
         "CEL")), 1, "DHFLBAD: Design header (celfil)", "ABELEM", Mends},
        {header(&DesignFileHeader::parentFile, fileSpec("SYS", 1, 2, "A$", "")), 1,
         "DHFLBAD: Design header (parent)", "ABELEM", Mends},
        {poke(1, offsetof(DesignFileHeader, userCommandIndex), ul16(0xFFFF)), 1,
         "DHFLBAD: Design header (ucxlib)", "ABELEM", Restores},
        {poke(1, offsetof(DesignFileHeader, databaseFile), ul16(1)), 1,
         "DHFLBAD: Design header (torbfl)", "ABELEM", Mends},
        {level(2, 2), 2, "ELVLBAD: Element type (8) must not reside on level (2)", "BADELEM"},
        {level(kExtendedHeader, 5), kExtendedHeader,
         "ELVLBAD: Element type (9) must not reside on level (5)", "BADELEM"},
        {poke(3, sizeof(ElementPrefix), DgnRangeValue(7)), 3, "ERNGBAD", "ICELEM", Restores},

        // Data elements
        {identity(kFence, 0, ElementPrefix::kComplexBit), kFence, "CBITUNST", "IRELEM", Restores},
        {appearance(kFence, property::kHole), kFence, "PROPINC", "ICELEM", Restores},
        {poke(kColours, sizeof(ElementPrefix), DgnRangeValue(7)), kColours, "ERNGBAD", "ICELEM", Restores},
        {insteadOnly(DesignKind::Design2d, [](auto&) { return groupData(1, 1090); }), 4, "OLDFORMAT", "CMPELEM"},
        {poke(kView, offsetof(DisplayHeader, appearance.symbology), u8{3}), kView,
         "EWTFBAD: Calculated size (298)", "BADELEM"},
        {set(kPattern, &PatternRecord::format, PatternRecord::kLongForm), kPattern,
         "EWTFBAD: Calculated size (49)", "BADELEM"},
    });
    // clang-format on
}

// The numbers are those of sampleDesign3d and differ from the 2d ones: kShape is 5 here and 7
// there. Origins of 3e9 are beyond the 32-bit range of coordinates, whose limit is 2147483647. A
// boundary is checked against the header before it, so a wrong type at kSpline is reported for
// kBoundary.
TEST(ClassDamage, InA3dFile) {
    constexpr u32 kShape = 5, kCurve = 6, kEllipse = 8, kSurface = 15, kSpline = 22, kBoundary = 24;

    // clang-format off
    expectDamage(sampleDesign3d(), {
        {vertex(kShape, 3, DgnPoint3d{0, 0, 8}), kShape, "SHAPCLOS", "ICELEM"},
        {vertex(kCurve, 3, DgnPoint3d{0, 0, 0}), kCurve, "DATAZERO", "ABELEM"},
        {set(kEllipse, &EllipseRecord<Space>::origin, DgnDoublePoint3d{0.0, 0.0, 3e9}), kEllipse,
         "ORIGOFFD", "BADELEM"},
        {type(kSurface + 1, kDimensionType), kSurface, "ETYPHDCM: Some component types (33)", "ABELEM"},
        {set(kBoundary, &BoundaryRecord::vertexCount, u16{152}), kBoundary,
         "VERTMAX: Number of Vertices is greater than 151", "BADELEM"},
        {type(kSpline, kBsplineCurveType), kBoundary,
         "HTYPWRONG: Header is the wrong type (27) for this element type (25)", "BADELEM"},
        {poke(kBoundary, sizeof(ElementPrefix), DgnRangeValue(-10)), kBoundary,
         "RANGXLO: Calculated xlow 0 ", "ICELEM", Restores},
    });
    // clang-format on
}

TEST(ClassDamage, InACellLibrary) {
    // With its properties cleared, kOrphan counts as a placement and its name decides the verdict.
    // It lies in HOUSE and bears that name, so it is a recursion; as GATE, which is defined
    // nowhere, it is an orphan; as MARK, which the library defines, it gives CELDDBLD. A renamed
    // kReference shows likewise that GATE is not found and HOUSE is recursive.
    constexpr u32 kDoor = 2, kHouse = 4, kReference = 5, kOrphan = 6, kInstance = 8, kMark = 9;
    const auto only = [](Element element) {
        return insteadOnly(DesignKind::Library2d, [=](auto&) { return element; });
    };
    // An ordinary cell header, not a library definition. Standing by itself in a library, it
    // belongs to no definition, and CELINEST is expected.
    const Element looseCell = DesignBuilder(DesignKind::Library2d).cell("A");

    // clang-format off
    expectDamage(sampleCellLibrary(), {
        {appearance(1, property::kNew), 1, "PROPINC", "ICELEM", Restores},
        {only(groupData(0, 40)), 2, "ETYPFTYP", "IVELEM"},
        {only(sharedDefinition("A")), 2,
         "ETYPFTYP", "IVELEM", Leaves, action(RepairKeyword::Celdvoid, RepairAction::Ignore)},
        {only(looseCell), 2, "CELINEST", "BADELEM"},

        {level(kDoor, 7), kDoor, "ELVLBAD: Element type (1) must not reside on level (7)", "BADELEM", Restores},
        {masks(kDoor, 1, 0), kDoor,
         "CLVMHDCM: Component levels (4) do not match header mask (empty)", "ICELEM", Restores},
        {masks(kReference, 1, maskOf({30})), kHouse, "CLVMHDCM: Component levels (0,1,9,30) ", "ICELEM", Mends},
        {noComponents(kMark), kMark, "CELDVOID", "BADELEM", Mends},
        {libraryName(kMark, ""), kMark, "CNAMNULL", "IVELEM"},
        {libraryName(kMark, "HOUSE"), kMark, "CELDDUP: Duplicate cell definition (HOUSE), first defined (4)", "ABELEM"},
        {libraryName(kMark,
         "HOUSE"), kMark, "CELDDUP", "ABELEM", Mends, action(RepairKeyword::Celddup, RepairAction::Delete)},

        {cellName(kReference, "GATE"), kReference, "CELDNFND: Cell definition (GATE) ", "BADELEM"},
        {cellName(kReference, "HOUSE"), kReference, "CELRCURS: Cell (HOUSE)", "IVELEM"},
        {cellName(kReference, ""), kReference, "CELDORPF", "IRELEM", Mends},
        {both(cellName(kReference,
         "GATE"), appearance(kReference, property::kHole)), kReference, "CELDVOID", "BADELEM"},
        {appearance(kOrphan, 0), kOrphan, "CELRCURS: Cell (HOUSE)", "IVELEM", Mends},
        {both(appearance(kOrphan, 0), cellName(kOrphan, "GATE")), kOrphan, "CELDORPF", "IRELEM", Mends},
        {both(appearance(kOrphan, 0), cellName(kOrphan, "MARK")), kOrphan, "CELDDBLD: Cell (MARK)", "ABELEM", Mends},

        {sharedName(kInstance, "GATE"), kInstance, "CELDNFND", "BADELEM"},
        {sharedName(kInstance, "House"), kInstance, "CELRCURS: Cell (House)", "IVELEM"},
        {sharedName(kInstance, ""), kInstance, "CNAMNULL", "IVELEM"},
    });
    // clang-format on
}

}  // namespace
}  // namespace qrx::test
