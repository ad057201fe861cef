// The problems that the class layers find, and their repairs. Element numbers are those of smallDesign.
#include <gtest/gtest.h>

#include "kez/elements/linkage.h"
#include "open_design.h"

namespace qrx::test {
namespace {

using namespace kez;
using enum Repair;
using Inflict = std::function<void(Design&)>;

// Numbers follow the order in the file: the chain 6 holds 7 and 8, the cell 9 holds 10 to 13, of
// which 12 and 13 lie in the shape 11, and the marker is 15. An element added to smallDesign
// shifts these and the bare numbers in the tables.
constexpr u32 kLine = 4;
constexpr u32 kLineString = 5;
constexpr u32 kChain = 6;
constexpr u32 kCell = 9;
constexpr u32 kShapeInCell = 11;
constexpr u32 kTaggedLine = 14;
// In bytes. The tagged line's linkage starts here and takes the last 8 of its 60 bytes, which is
// four words.
constexpr size_t kLineDataSize = 52;

// The bits are toggled, not set, so the result depends on what is there: flip(8, 7) turns level 3
// into 4, and flip(kLine, 1) turns level 1 into 0.
Inflict flip(u32 number, u16 bits) {
    return [=](Design& design) {
        ul16& identity = design.at<ElementPrefix>(number).identity;
        identity = identity ^ bits;
    };
}

// The whole second byte is overwritten. It also holds the deleted bit, so an element marked as
// deleted would lose that mark.
Inflict retype(u32 number, int type) {
    return [=](Design& design) { design.at<u8>(number, 1) = static_cast<u8>(type); };
}

// The count changes but no bytes move. An element's size in bytes is twice the count plus 4, so 24
// words to follow stand for 52 bytes.
Inflict length(u32 number, u16 words) {
    return [=](Design& design) { design.at<ElementPrefix>(number).wordsToFollow = words; };
}

Inflict flipProperties(u32 number, u16 bits) {
    return [=](Design& design) {
        ul16& word = design.at<DisplayHeader>(number).appearance.classAndProperties;
        word = word ^ bits;
    };
}

// The index counts words from byte 32 of the element. Behind 52 bytes of data the right value is
// 52 / 2 - 16 = 10.
Inflict attributeIndex(u32 number, u16 index) {
    return [=](Design& design) { design.at<DisplayHeader>(number).attributeIndex = index; };
}

Inflict group(u32 number, u16 value) {
    return [=](Design& design) { design.at<DisplayHeader>(number).graphicGroup = value; };
}

// The pointer to member picks the low or the high corner. The range is put back whole, with the
// other five coordinates as they were.
Inflict coordinate(u32 number, Point Range::*corner, Axis axis, i32 value) {
    return [=](Design& design) {
        Range range = design.at<ElementHeader>(number).range;
        (range.*corner)[axis] = value;
        design.at<ElementHeader>(number).range = range;
    };
}

// The count leaves out the first 19 words of the header. The chain has a header of 48 bytes and
// two components of 52, so its right value is 152 / 2 - 19 = 57.
Inflict description(u32 number, u16 words) {
    return [=](Design& design) { design.at<ComplexHeader>(number).wordsInDescription = words; };
}

// The first byte holds the style in its low three bits and the weight in the five above, so 31 <<
// 3 is weight 31 with style 0. The second byte is the colour.
Inflict symbology(u32 number, Symbology value) {
    return [=](Design& design) { design.at<DisplayHeader>(number).appearance.symbology = value; };
}

Inflict linkageHeader(LinkageHeader header) {
    return [=](Design& design) { design.at<LinkageHeader>(kTaggedLine, kLineDataSize) = header; };
}

// The order counts, as the second works on what the first left. Both are captured by value,
// because the arguments are temporaries that are gone when a row runs.
Inflict both(Inflict first, Inflict second) {
    return [=](Design& design) {
        first(design);
        second(design);
    };
}

// This changes a setting of the opened file and no byte of the design, so it stands in the last
// column of a row and not in the first.
auto action(RepairKeyword keyword, RepairAction value) {
    return [=](DesignFile& file) { file.repair[keyword] = value; };
}

// With both checks on, a sound element can still be reported: the line string for its type 4, the
// tagged line for its level 6.
void onlyLinesOnLevel1(DesignFile& file) {
    file.verify = {.checksLevels = true,
                   .checksTypes = true,
                   .levels = bitVec_of<kLevelCount>({1}),
                   .types = bitVec_of<kTypeCount>({kLineType})};
}

void unharmed(Design&) {}

constexpr u16 kComplexBit = ElementPrefix::kComplexBit;

// clang-format off
TEST(Damage, ToAnyElement) {
    // The tagged line has 28 words to follow. The largest element has 1536 bytes, or 766 words to
    // follow, so 767 is the first count that is too large.
    expectDamage(smallDesign(), {
        {flip(7, ElementPrefix::kDeletedBit), 7, "EDELCMPX", "BADELEM"},
        {unharmed, kLineString, "ETYPUSER: element type (4)", "USER", Leaves, onlyLinesOnLevel1},
        {retype(2, kLevelSymbologyType), 2, "FHDRMIS: Vital file header element type (8) is missing", "IVELEM"},
        {flip(kLine, kComplexBit), kLine, "CBITUNST", "IRELEM", Restores},
        {flip(kLine, kComplexBit), kLine, "CBITUNST", "IRELEM", Leaves, action(RepairKeyword::Cbitunst, RepairAction::Ignore)},
        {flip(2, kComplexBit), 2, "CBITUNST", "IRELEM", Restores},
        {flip(8, kComplexBit), 8, "CBITNEST", "IRELEM", Restores},
        {retype(kLineString, kPoleType), kLineString, "NESTREQD", "BADELEM"},
        {retype(7, kTagDataType), 7, "NESTNEVR: Element type (37)", "BADELEM"},
        {retype(7, kDigitizerType), 7, "NESTNEVR: Element type (8)", "BADELEM"},
        {length(kTaggedLine, 15), kTaggedLine, "WTFSMALL: Words to follow (15)", "FTLELEM"},
        {length(kTaggedLine, 767), kTaggedLine, "WTFLARGE: Words to follow (767)", "FTLELEM"},
        {retype(kLine, kInvalidType), kLine, "ETYP0", "FTLELEM"},
        {retype(kLine, 29), kLine, "ETYPUNK: element type (29)", "IRELEM"},
        {retype(kLine, kSubfigureType), kLine, "EWTFBAD: Calculated size (44) does not match WTF (24)", "BADELEM"},
        {length(kTaggedLine, 26), kTaggedLine, "EWTFBAD: Calculated size (24) does not match WTF (26)", "BADELEM"},
        {retype(kLine, kConeType), kLine, "ETYPDIM", "IVELEM"},
    });
}

TEST(Damage, ToARange) {
    const auto offThePlane = [](Design& design) {
        DesignBuilder builder(DesignKind::Design2d);
        // The first element added to a new design gets number 4, so kLine names this ellipse too.
        // Its centre lies at the largest coordinate and its axes are 100 long, so it reaches
        // beyond the plane.
        builder.add(Element(kEllipseType).append(DgnDoublePoint2d{100, 100}).append(DgnLong{})
                        .append(DgnDoublePoint2d{kMaxCoordinate, 0}));
        design = builder.finish();
    };
    const auto nearlyUpright = [](Design& design) {
        DesignBuilder builder(DesignKind::Design2d);
        // The line spans x from 0 to 1 but is given a range from -90 to -2, so the two do not even
        // touch in x, while they agree in y.
        builder.add(builder.line({0, 0}, {1, 50}).range(builder.box({{-90, 0}, {-2, 50}})));
        design = builder.finish();
    };
    // The size of the error picks the message. A high x of 125 against 100 is RANGXHI, and 126 is
    // already ERNGBAD with a graver verdict.
    expectDamage(smallDesign(), {
        {nearlyUpright, kLine, "ERNGBAD", "ABELEM", Mends},
        {coordinate(kLine, &Range::low, kX, -5), kLine, "RANGXLO: Calculated xlow 0 does not match actual -5", "ICELEM", Restores},
        {coordinate(kLine, &Range::high, kX, 125), kLine, "RANGXHI: Calculated xhigh 100 does not match actual 125", "ICELEM", Restores},
        {coordinate(kLine, &Range::high, kX, 126), kLine, "ERNGBAD", "ABELEM", Restores},
        {coordinate(kLine, &Range::low, kY, 51), kLine, "ERNGLOHI", "ABELEM", Restores},
        {coordinate(kLine, &Range::high, kY, 0), kLine, "RANGYHI", "ABELEM", Leaves, action(RepairKeyword::Erngbad, RepairAction::Ignore)},
        {coordinate(2, &Range::low, kZ, 1), 2, "RANGZLO: Calculated zlow -2147483648 does not match actual 1", "ICELEM", Restores},
        {coordinate(2, &Range::high, kZ, kMinCoordinate + 1), 2, "RANGZHI", "ICELEM", Restores},
        {coordinate(kCell, &Range::low, kY, 10), kCell, "RANGYLO: Calculated ylow 0 does not match actual 10", "ICELEM", Restores},
        {offThePlane, kLine, "ELEMOFFD", "BADELEM"},
    });
}

TEST(Damage, ToADisplayHeader) {
    // The limit for graphic groups is exclusive: group 1000 is reported although the header's
    // GRAFIC is 1000 as well.
    expectDamage(smallDesign(), {
        {flipProperties(kLine, 0x0020), kLine, "PROPRESV", "ICELEM", Restores},
        {flipProperties(kChain, property::kHole), kChain, "PROPINC", "ICELEM", Restores},
        {flip(kLine, ElementPrefix::kReservedBit), kLine, "RLVLSET", "CMPELEM", Restores},
        {flipProperties(kLine, property::kLocked), kLine, "PROPLOCK", "ICELEM"},
        {flipProperties(kLine, property::kLocked), kLine, "PROPLOCK", "ICELEM", Restores, action(RepairKeyword::Proplock, RepairAction::Assign)},
        {flip(kLine, 1), kLine, "ELVLDSP0", "ABELEM", Restores},
        {unharmed, kTaggedLine, "ELVLUSER: element level (6)", "USER", Leaves, onlyLinesOnLevel1},
        {flipProperties(kLine, 7), kLine, "CLSBAD: class (7)", "ABELEM", Restores},
        {group(kLine, kBuiltGrafic), kLine, "GGRPHIGH: Graphic group (1000) is higher than design header GRAFIC (1000)", "IRELEM", Mends},
        {group(kLine, 65535), kLine, "GGRPHIGH: Graphic group (65535) is higher than design header GRAFIC (1000)", "IRELEM"},
    });
}

TEST(Damage, ToAttributes) {
    expectDamage(smallDesign(), {
        {flipProperties(kLine, property::kAttributes), kLine, "ATTRVOID", "ICELEM", Restores},
        {flipProperties(kTaggedLine, property::kAttributes), kTaggedLine, "ATTRFLAG", "ICELEM"},
        {flipProperties(kCell, property::kAttributes), kCell, "ATTRFLAG", "ICELEM", Mends, action(RepairKeyword::Attrflag, RepairAction::Remove)},
        {attributeIndex(kLine, 0), kLine, "IXATZERO", "ICELEM", Restores},
        {attributeIndex(kLine, 11), kLine, "IXATOUT", "IRELEM", Restores},
        {attributeIndex(kLine, 9), kLine, "IXATINSD", "IRELEM", Restores},
        {attributeIndex(kTaggedLine, 14), kTaggedLine, "IXATENDD", "BADELEM", Restores},
        {attributeIndex(kTaggedLine, 65535), kTaggedLine, "IDXATR: Calculated index to attributes = 10", "BADELEM", Restores},
        {length(kTaggedLine, 27), kTaggedLine, "ATTRSIZ: Attribute linkage size (3)", "BADELEM"},
        {linkageHeader({1, LinkageHeader::kUserBit}), kTaggedLine, "ALNKLEN", "ICELEM"},
        {linkageHeader({255, LinkageHeader::kUserBit}), kTaggedLine, "ALNKOVF", "ICELEM"},
        {linkageHeader({3, 0x30}), kTaggedLine, "ALNKUSRP", "ICELEM"},
    });
}

TEST(Damage, ToWordsInDescription) {
    // The file is cut where the marker starts, so a header that counts too much runs into the end
    // of the file and not into the marker.
    const auto withoutMarker = [](Design& design) { design.bytes.resize(design.offsetOf(design.markerNumber())); };
    const auto longHeader = [](Design& design) {
        retype(kChain, kBinaryRasterHeaderType)(design);
        // This type keeps its count in a wider field, which takes a value that the 16 bits of the
        // other headers could not hold.
        design.at<LongComplexHeader>(kChain).wordsInDescription = 0x3FFFFFEC;
    };
    // The shape ends where its cell ends, so 63 in place of 62 passes the end of both. The cell's
    // right count is 138, and the tagged line behind it adds 30 words; 169 is thus the first count
    // that reaches into the marker.
    expectDamage(smallDesign(), {
        {description(kChain, 0), kChain, "WIDZERO", "IRELEM"},
        {description(kChain, 5), kChain, "WIDSML", "IRELEM"},
        {description(kChain, 56), kChain, "WIDWHOLE", "IRELEM", Restores},
        {description(kChain, 32), kChain, "WID: Words-in-description (32) is incorrect, calculated (57)", "IRELEM", Restores},
        {description(kShapeInCell, 63), kShapeInCell, "WIDOVF", "IRELEM"},
        {description(kShapeInCell, 63), kShapeInCell, "WID: Words-in-description (63) is incorrect, calculated (62)", "IRELEM"},
        {description(kCell, 169), kCell, "EODCMPX", "IVELEM"},
        {both(description(kCell, 65535), withoutMarker), kCell, "EOFCMPX", "IVELEM"},
        {longHeader, kChain, "WIDBIG", "IVELEM"},
    });
}

TEST(Damage, BetweenHeaderAndComponents) {
    const auto count = [](u16 value) {
        return [=](Design& design) { design.at<CountedComplexHeader>(kChain).elementCount = value; };
    };
    const auto withoutPad = [](Design& design) {
        DesignBuilder builder(DesignKind::Design2d);
        builder.open(Element(kComplexShapeType).sized(sizeof(CountedComplexHeader)));
        builder.add(builder.line({0, 0}, {1, 1}));
        builder.close();
        design = builder.finish();
    };
    // A fault between a header and its components is reported for the header, which is why rows
    // that change 7 or 8 name kChain. The exception is the header without a pad: it is the first
    // element of its own design, number 4.
    expectDamage(smallDesign(), {
        {retype(7, kDimensionType), kChain, "ETYPHDCM: Some component types (33) incompatible", "ABELEM"},
        {flip(kChain, 4), kChain, "ELVLHDCM: Some components levels (3) do not match header (7)", "IRELEM", Restores},
        {flip(8, 7), kChain, "ELVLHDCM: Some components levels (3,4) do not match header (3)", "IRELEM"},
        {group(kChain, 2), kChain, "GGRPHDCM", "ICELEM", Restores},
        {both(group(7, 1), group(8, 2)), kChain, "GGRPHDCM", "ICELEM"},
        {symbology(kChain, {0, 255}), kChain, "CMPCLR: Component colors (0) not same as header (255)", "ICELEM", Restores},
        {symbology(kChain, {31 << 3, 0}), kChain, "CMPWHT: Component weights (0) not same as header (31)", "ICELEM", Restores},
        {symbology(kChain, {7, 0}), kChain, "CMPSTY: Component style (0) not same as header (7)", "ICELEM", Restores},
        {symbology(7, {0, 9}), kChain, "SYMBHDCM", "ICELEM"},
        {count(3), kChain, "CNELHDCM: number of component elements (2) does not match header (3)", "IRELEM", Restores},
        {count(2521), kChain, "CNELMAX: number of elements (2521) exceeds maximum legal value (2520)", "IRELEM", Restores},
        {withoutPad, 4, "ATTRPAD", "IRELEM"},
    });
}

TEST(Damage, OfElementsThatNoLibraryHolds) {
    DesignBuilder builder(DesignKind::Library2d);
    builder.open(builder.libraryCell("A"));
    // The number comes from the builder, since a library does not start with the same elements as
    // a design.
    const u32 line = builder.add(builder.line({0, 0}, {1, 1}));
    builder.close();
    expectDamage(builder.finish(), {
        {retype(line, 60), line, "ETYPFTYP", "IVELEM"},
        {retype(line, kDigitizerType), line, "ETYPFTYP", "IVELEM"},
    });
}
// clang-format on

TEST(Damage, WithinToleranceIsNone) {
    Design design = smallDesign();
    // The true low x is 0. An error of 4 passes, while the -5 in the range tests is reported.
    coordinate(kLine, &Range::low, kX, 4)(design);
    coordinate(kLine, &Range::high, kZ, 0)(design);

    // An infinite line, and one with a line style of the user's, may span more than their points.
    both(flipProperties(7, property::kHole), coordinate(7, &Range::low, kX, 0))(design);
    both(linkageHeader({3, LinkageHeader::kUserBit, LineStyleLinkage::kUserId}),
         coordinate(kTaggedLine, &Range::high, kY, 1000))(design);
    // An empty table: the design is expected to bring no message at all, with the four changes in
    // it together.
    expectDamage(design, {});
}

TEST(Damage, HeaderThatReachesIntoAStrangerIsNeverStretchedOverIt) {
    Design design = smallDesign();
    // The right count is 138, so the header now reaches one word into the tagged line behind the
    // cell. Counting that line as a component gives (314 + 60) / 2 - 19 = 168, the calculated
    // value in the message.
    description(kCell, 139)(design);

    OpenDesign open(design);
    EXPECT_TRUE(open.verify(kCell).mentions("WID: Words-in-description (139) is incorrect, calculated (168)"));
    // Writing 168 into the header would make the tagged line a part of the cell, so the repair has
    // to leave the file as it is.
    EXPECT_EQ(open.repairAll(), 0u);
    EXPECT_EQ(open.saved().bytes, design.bytes);
}

}  // namespace
}  // namespace qrx::test
