// What the class layers show, find and count.
#include <gtest/gtest.h>

#include "kez/elements/linkage.h"
#include "kez/elements/value_format.h"
#include "open_design.h"

namespace qrx::test {
namespace {

using namespace kez;

// The builder puts elements of its own in front, so the tests find the given one as number 4.
Design designOf(const Element& element) {
    DesignBuilder builder(DesignKind::Design2d);
    builder.add(element);
    return builder.finish();
}

// Text without a line end comes back whole, because npos + 1 wraps to 0.
std::string belowHeaderLine(const std::string& text) { return text.substr(text.find('\n') + 1); }

TEST(Display, HeaderLineShowsStatusTypeAndNest) {
    Design design = smallDesign();
    const auto identity = [&design](u32 number) -> ul16& { return design.at<ElementPrefix>(number).identity; };
    identity(1) |= ElementPrefix::kComplexBit;
    identity(2) = kDiagnosticWord;
    // The type starts at bit 8 and the level is in the low six bits: 0x1D00 is type 29 at level 0,
    // and 0x4605 below is type 70 at level 5.
    identity(3) = 0x1D00;
    identity(4) |= ElementPrefix::kComplexBit | ElementPrefix::kReservedBit;
    identity(5) = 0x4605;
    // Type 3 at level 3 with the reserved bit 0x40, but without the complex bit. The line still
    // shows nest 1, so the nest does not come from that bit.
    identity(7) = 0x0343;

    OpenDesign open(design);
    // Elements 5 and 12 are both at level 5, but only the line, 12, shows the name; the unknown
    // type 70 shows the bare number.
    open.file().tables.levelNames[5] = {.name = "walls"};
    std::string lines;
    for (const u32 number : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 12u}) lines += open.display(number);
    // Blocks have 512 bytes, and blocks and words count from 1: block 6, word 35 is 5 * 512 + 34 *
    // 2 = 2628. Words to follow leaves out the first two words, so 28 stands for 60 bytes.
    EXPECT_EQ(lines + open.display(14, Qualifier::Position) + open.display(15, Qualifier::Position),
              "      1    (9)  DESIGN File Header       3D- Level = 8 \n"
              "      2 del(127) kez diagnostic              Level = 0 \n"
              "      3    (29) pvrs reserved                Level = 0 \n"
              "      4    (3)  LINE                      CR Level = 1 \n"
              "      5    (70) unknown                      Level = 5 \n"
              "      6    #12# Connected STRING             Level = 3 \n"
              "      7    (3)  LINE                     -1-R Level = 3 \n"
              "     12    (3)  LINE                     (2) Level = 5 (walls)\n"
              "     14    (3)  LINE                         Level = 6 \n"
              "              Words to follow = 28,  Block,Word = 6, 35; byte = 2628\n"
              "     15        << END OF DESIGN >>\n"
              "                                    Block,Word = 6, 64; byte = 2688\n");
}

// In a 2d file the low z is shown in brackets and again as the trace width, while the high z is
// left out.
TEST(Display, CommonFields) {
    Element element = Element(kDimensionType).range({{-12345, 0, 7}, {12345, 999, kMaxCoordinate}});
    // The properties are listed from bit 15 down to bit 4, and the low four bits are the class.
    // 0xA110 sets bits 15, 13, 8 and 4: hole, noplanar, locked and reserve-1. Bits 14 and 13 work
    // the other way round, so a clear bit 14 reads as snappable.
    element.group(300).elementClass(2).properties(0xA110).colour(200).weight(31).style(6);
    OpenDesign design(designOf(element));
    const Qualifiers qualifiers = (kCommonQualifiers | Qualifier::Parameters) & ~Qualifiers(Qualifier::Position);
    EXPECT_EQ(belowHeaderLine(design.display(4, qualifiers)),
              "              Range: low  = -12345, 0, (7)\n"
              "                     high = 12345, 999\n"
              "              Trace width = 7\n"
              "              Graphic group = 300\n"
              "              Index to attributes = 2\n"
              "              Properties: hole, snappable, noplanar, noview_ind, noattributes,\n"
              "                           nomodified, nonew_element, locked, noreserve-4,\n"
              "                           noreserve-3, noreserve-2, reserve-1\n"
              "                 Class = 2 (Construction element)\n"
              "              Symbology: color = 200, weight = 31, style = 6 (Dash, Dot, Dot)\n");

    // The origin is set before the first display to show that it has no effect until its qualifier
    // is given. With 10 sub-units of 1000 positions, 12345 reads 1:2:345.
    design.file().header.globalOrigin = {0, 1000, 0};
    EXPECT_EQ(belowHeaderLine(design.display(4, {Qualifier::StoredRange, Qualifier::WorkingUnits})),
              "              Range: low  = -1:2:345, 0:0:0, (7)\n"
              "                     high = 1:2:345, 0:0:999\n");
    // Measured from the origin, 999 becomes 999 - 1000 = -1. The sign is put in front of the whole
    // text, as -0:0:1, since a master unit of zero could not carry it.
    const Qualifiers fromOrigin{Qualifier::StoredRange, Qualifier::WorkingUnits, Qualifier::GlobalOrigin};
    EXPECT_TRUE(design.display(4, fromOrigin).ends_with("high = 1:2:345, -0:0:1\n"));
    // Without sub-units there is nothing to divide by, so the stored numbers are shown, and the
    // origin is not taken off either.
    design.file().header.subUnitsPerMaster = 0;
    EXPECT_TRUE(design.display(4, fromOrigin).ends_with("high = 12345, 999\n"));
}

// User linkages are filled up with zeros to a multiple of four words: the fill linkage has two
// words in front of its four, so it takes eight and shows wtf = 7. Linkages with user ID 65 are
// told apart by their first data word, and one that is not known is dumped as words. The last
// linkage claims six words but has three, so it has to stay last: its length reaches past the
// element's end.
TEST(Display, Linkages) {
    Element element(kDimensionType);
    element.linkage(ul64{})
        .linkage(std::array<u8, 8>{2, 0xA3, 5, 0, 1, 0, 1, 9})
        .userLinkage(NameLinkage::kUserId, {1683, 0})
        .userLinkage(65, {0x0800, 4, 5, 6})
        .userLinkage(65, {0x1200, 4})
        .userLinkage(65, {0x0100, 4})
        .userLinkage(24721, {0, 3, 0, 1, 0x0102, 0x0003})
        .userLinkage(TagLinkage::kUserId, {0xFFFF, 0xFFFF})
        .linkage(std::array<u8, 6>{5, 0x31, 99, 0, 0xCD, 0xAB});
    OpenDesign design(designOf(element));
    EXPECT_EQ(belowHeaderLine(design.display(4, Qualifier::Attributes)),
              "              Attributes:\n"
              "                 Null Filled Linkage\n"
              "                 TORB Linkage: type = 2, class = 3, props = I-M-\n"
              "                    entity = 5, occur = 65537, reuse = 9\n"
              "                 Element Name (22): wtf = 3, class = 0, props = ---U\n"
              "                    name = ABC\n"
              "                 Fill Linkage (65): wtf = 7, class = 0, props = ---U\n"
              "                    color = 4, index = 5\n"
              "                     0006  0000  0000  \n"
              "                 Text Style Linkage (65): wtf = 3, class = 0, props = ---U\n"
              "                    style = 4\n"
              "                 PVRS Extension (65): wtf = 3, class = 0, props = ---U\n"
              "                     0100  0004  \n"
              "                 Oracle Linkage (24721): wtf = 7, class = 0, props = ---U\n"
              "                    entity = 3, qvlink key = 65536, disp = 2\n"
              "                     0301  \n"
              "                 Element Tag (32047): wtf = 3, class = 0, props = ---U\n"
              "                    tag = -1\n"
              "                 ** Bad Linkage (size not multiple of 4) **\n"
              "                 ** wtf overflows element length **\n"
              "                 User Data Linkage:\n"
              "                    user ID = 99, wtf = 5, class = 1, props = --MU\n"
              "                     abcd  \n");
    // The tag is read as a signed 32-bit number, so two words of 0xFFFF give -1.
    EXPECT_EQ(design.at(4).elemClass().tag(design.at(4)), -1);
}

// Element 14 has 30 words, and the index counts from behind word 16. Index 14 therefore points
// exactly at the end, which is a void area, and 15 points outside. Index 12 leaves two words, too
// few for a linkage, and entity, occur and reuse are then shown as nines. Words between the
// element's own data and the index are listed as non-element data.
TEST(Display, AttributeAreaThatIsWrong) {
    const struct {
        u16 index;
        // Without the attributes property the same area is headed Non-Attributes, but it is still
        // decoded.
        u16 properties;
        const char* text;
    } cases[] = {
        {12, 0,
         "              Non-Element Data:\n"
         "                     1003  7d2f  \n"
         "              Non-Attributes:\n"
         "                 ** Bad Linkage (size not multiple of 4) **\n"
         "                 TORB Linkage: type = 14, class = 0, props = ----\n"
         "                    entity = 99999, occur = 99999999, reuse = 999\n"},
        {14, property::kAttributes,
         "              Non-Element Data:\n"
         "                     1003  7d2f  000e  0000  \n"
         "              Void Attributes\n"},
        {15, 0,
         "              Non-Element Data:\n"
         "                     1003  7d2f  000e  0000  \n"
         "              Attributes outside of element\n"},
    };
    for (const auto& row : cases) {
        // Built anew for each row, so that no row sees the index or properties of the one before.
        Design design = smallDesign();
        design.at<DisplayHeader>(14).attributeIndex = row.index;
        design.at<DisplayHeader>(14).appearance.classAndProperties = row.properties;
        EXPECT_EQ(belowHeaderLine(OpenDesign(design).display(14, {Qualifier::Parameters, Qualifier::Attributes})),
                  row.text);
    }
}

// The two elements are the components 7 and 8; the header does not count itself.
TEST(Display, ComplexHeaderCounts) {
    EXPECT_EQ(belowHeaderLine(OpenDesign(smallDesign()).display(6, Qualifier::NumberOf)),
              "                 Words in description = 57\n"
              "                 Number of elements = 2\n");
}

// 1540 bytes are 770 words, so words to follow is 768, or 0x0300. Rows hold eight words and are
// numbered by their first: 96 full rows end at word 768, and the last row starts at 769. The mark
// at byte 1538 is word 770, the very last, so a dump that stopped early would miss it.
TEST(Display, DumpShowsEveryWordEvenOfAnOversizedElement) {
    OpenDesign design(designOf(Element(60).sized(1540).put(1538, ul16(0xBEEF)).bare()));
    design.at(4).elemClass().dump(design.at(4));
    const std::string text = design.takeOutput();
    EXPECT_TRUE(text.starts_with("  Element # 4,   Block = 5, Word = 1, byte = 2048\n"
                                 "   1   3c01  0300  0000  0000  0000  0000  0000  0000  \n"
                                 "   9   0000"))
        << text;
    EXPECT_TRUE(text.ends_with("\n 769   0000  beef  \n")) << text;
}

// Ascii shows the low byte first, so 0x4100 is NUL and then A. A byte beyond ASCII is shown in
// octal, 0x80 as 200. Rad-50 packs three characters in base 40: 1 * 1600 + 2 * 40 + 3 = 1683 is
// ABC.
TEST(ValueFormat, WordsInEveryRadix) {
    const struct {
        u16 word;
        Radix radix;
        const char* text;
    } cases[] = {
        {0xAB, Radix::Unset, "00ab"},      {8, Radix::Octal, "000010"},
        {7, Radix::Decimal, "    7"},      {0xFFFF, Radix::SignedDecimal, "    -1"},
        {0x4100, Radix::Ascii, "NUL A  "}, {0x807F, Radix::Ascii, "del 200"},
        {0x201B, Radix::Ascii, "ESC SP "}, {1683, Radix::Rad50, "'ABC'"},
    };
    for (const auto& row : cases) EXPECT_EQ(valFmt_word(row.word, row.radix), row.text);
}

// A 2d point is shown as dashes only when both coordinates are kMinCoordinate; a single one is
// printed as a number. With working units the fraction of a position is cut off, so 1.5 becomes
// 0:0:1. Fractions are parts of kMaxCoordinate, four to a line, which is why the fifth starts a
// new one.
TEST(ValueFormat, PointsAndFractions) {
    OpenDesign design(smallDesign());
    const ElementContext& element = design.at(4);
    const DisplaySettings units{Qualifier::WorkingUnits};
    valFmt_points2d(element, {{DgnPoint2d{kMinCoordinate, kMinCoordinate}, DgnPoint2d{kMinCoordinate, 1}}}, {});
    valFmt_points3d(element, {{DgnPoint3d{1, -1000, 10000}}}, units);
    valFmt_doublePoints2d(element, {{DgnDoublePoint2d{1.5, -2.25}}}, {});
    valFmt_doublePoints3d(element, {{DgnDoublePoint3d{1.5, 2000, 0}}}, units);
    valFmt_fractions(std::vector<DgnLong>{0, 0x40000000, kMaxCoordinate, -kMaxCoordinate, 0});
    EXPECT_EQ(design.takeOutput(), "                     --------, --------\n"
                                   "                     -2147483648, 1\n"
                                   "                     0:0:1, -0:1:0, 1:0:0\n"
                                   "                     1.500, -2.250\n"
                                   "                     0:0:1, 0:2:0, 0:0:0\n"
                                   "                     0.000000  0.500000  1.000000  -1.000000  \n"
                                   "                     0.000000  \n");
}

TEST(Search, EachCriterionSelectsItsElements) {
    using C = Criterion;
    // Value words count from 1 within what is searched. Word 2 of an element is its words to
    // follow, and 24 finds the lines of 52 bytes. Word 28 of element 14 is the user ID of its
    // linkage, yet the Element row finds nothing: that search ends before the attributes.
    // AttributeLinkage counts from the start of the linkage, where the same ID is word 2.
    const struct {
        SearchCriteria criteria;
        const char* numbers;
    } cases[] = {
        {{.mask = C::Nest, .nests = bitVec_of<32>({2})}, "12 13 "},
        {{.mask = C::Status, .status = {.active = true, .complex = true}}, "7 8 10 11 12 13 "},
        {{.mask = C::Status, .status = {.deleted = true, .simple = true}}, "4 "},
        {{.mask = C::Type, .types = bitVec_of<kTypeCount>({4, 8})}, "2 5 13 "},
        {{.mask = {C::Type, C::Level}, .levels = bitVec_of<64>({3, 6}), .types = bitVec_of<128>({3})}, "7 8 14 "},
        {{.mask = C::Group, .groupLow = 7}, "5 "},
        {{.mask = C::Group, .groupLow = 1, .groupHigh = 8}, "5 "},
        {{.mask = C::Class, .classes = bitVec_of<32>({1})}, ""},
        {{.mask = C::Properties, .properties = {.set = property::kAttributes}}, "6 9 11 14 "},
        {{.mask = C::Properties, .properties = {.clear = property::kAttributes}}, "4 5 7 8 10 12 13 "},
        {{.mask = C::Style, .styles = bitVec_of<32>({1})}, "5 "},
        {{.mask = C::Weight, .weights = bitVec_of<32>({2})}, "5 "},
        {{.mask = C::Colour, .colours = bitVec_of<256>({3})}, "5 "},
        {{.mask = C::Element, .elementValue = {.firstWord = 2, .integer = 24}}, "4 7 8 10 12 "},
        {{.mask = C::Element, .elementValue = {.firstWord = 28, .integer = TagLinkage::kUserId}}, ""},
        {{.mask = C::AttributeLinkage, .linkageValue = {.firstWord = 2, .integer = TagLinkage::kUserId}}, "9 14 "},
        {{.mask = {C::Linkage, C::CaseSensitive, C::ExpandComplex}}, "4 5 6 7 8 9 10 11 12 13 14 "},
        {{.mask = C::Font, .fonts = bitVec_of<256>({0})}, ""},
    };
    OpenDesign design(smallDesign());
    // Element 4 is deleted to give the Status rows something to find. Other rows still list it,
    // because deletion matters only when Status is asked for.
    EXPECT_TRUE(design.deleteElement(4).ok());
    for (const auto& row : cases) {
        std::string numbers;
        // Runs on to the marker, 15, which no row may select.
        for (u32 number = 1; number <= 15; ++number) {
            const ElementContext& element = design.at(number);
            if (element.elemClass().meets(element, row.criteria)) numbers += text_format("%d ", number);
        }
        EXPECT_EQ(numbers, row.numbers) << &row - cases;
    }
}

TEST(Statistics, CountEveryElementButTheMarker) {
    Design small = smallDesign();
    // 300 lies beyond the groups that are listed one by one, so it can show up only in the lowest
    // unlisted and the highest group.
    small.at<DisplayHeader>(14).graphicGroup = 300;
    OpenDesign design(small);
    EXPECT_TRUE(design.deleteElement(4).ok());
    ElementStatistics totals;
    for (u32 number = 1; number <= 15; ++number) design.at(number).elemClass().statistics(design.at(number), totals);

    EXPECT_EQ(totals.count, 14u);
    // This is also the byte at which the marker starts, so the sizes leave no hole between
    // elements.
    EXPECT_EQ(totals.bytes, 2688u);
    const auto [count, deleted, bytes] = totals.perType[kLineType];
    // Five lines of 52 bytes and one of 60 make 320. The deleted line is included in the count and
    // the bytes, and is counted once more on its own.
    EXPECT_EQ(std::tuple(count, deleted, bytes), std::tuple(6u, 1u, 320u));
    EXPECT_EQ(bitVec_format(totals.levels, 0, kLevelCount), "0-6,8");
    EXPECT_EQ(bitVec_format(totals.listedGroups, 0, kListedGroupCount), "0,7");
    EXPECT_EQ(std::tuple(totals.lowestGroup, totals.lowestUnlistedGroup, totals.highestGroup), std::tuple(0, 300, 300));
    EXPECT_EQ(totals.range, (Range{{-200, -60, kMinCoordinate}, {5800, 12345, kMaxCoordinate}}));
}

// RL is the level byte with its flags, 5 + 0x40 = 69, where LV is the level alone. WF follows from
// LN: 52 bytes are 26 words, less the first two. Unknown letters give no value, not zero.
TEST(Fields, AreFoundByTheirTwoLetters) {
    Design design = designOf(Element(kLineType, 5).sized(52));
    design.at<ElementPrefix>(4).identity |= ElementPrefix::kReservedBit | ElementPrefix::kDeletedBit;
    OpenDesign open(design);
    const std::pair<const char*, std::optional<i32>> cases[] = {
        {"LN", 52}, {"LV", 5}, {"RL", 69}, {"TY", 3}, {"WF", 24}, {"_C", 0}, {"_D", 1}, {"_R", 1}, {"XX", std::nullopt},
    };
    for (const auto& [letters, value] : cases) {
        // A field code is the two letters as bytes, the first one higher, with bit 16 set above
        // them.
        const auto code = static_cast<FieldCode>(0x10000 | letters[0] << 8 | letters[1]);
        EXPECT_EQ(EHdr::getField(open.at(4), code), value) << letters;
    }
}

// 1540 bytes give 770 - 2 = 768 words to follow. The line is refused with a message, while type 60
// with the same length passes without one.
TEST(OpenVerify, RefusesOnlyADisplayableElementOfBadLength) {
    for (const auto& [type, output] :
         {std::pair{int{kLineType}, "ehdr_openVerify: Bad words to follow = 768\n"}, {60, ""}}) {
        OpenDesign design(designOf(Element(type).sized(1540)));
        EXPECT_EQ(design.at(4).elemClass().openVerify(design.at(4)).good(), type != kLineType);
        EXPECT_EQ(design.takeOutput(), output);
    }
}

// A line needs 52 bytes. Two more are accepted without the attributes property and refused with
// it, and 50 are too few in any case. Level 0 and a low y of 2 above a high y of 1 share one
// verdict.
TEST(QuickCheck, JudgesWhetherBytesCanBeAnElement) {
    const DesignBuilder pieces(DesignKind::Design2d);
    const auto line = [&pieces] { return pieces.line({0, 0}, {1, 1}); };
    const struct {
        Element element;
        const char* verdict;
    } cases[] = {
        {line(), "GOODELEM"},
        {line().sized(54), "GOODELEM"},
        {line().sized(54).properties(property::kAttributes), "BADELEM"},
        {line().sized(50), "BADELEM"},
        {line().level(1 | ElementPrefix::kDeletedBit), "IGELEM"},
        {line().level(1 | ElementPrefix::kReservedBit), "IRELEM"},
        {line().group(0xFFFF), "IRELEM"},
        {line().level(0), "ABELEM"},
        {line().range({{0, 2, 0}, {1, 1, 0}}), "ABELEM"},
        {line().sized(1540), "FTLELEM"},
        {Element(kConeType), "IVELEM"},
        {Element(kDesignHeaderType), "IVELEM"},
        {Element(60), "IVELEM"},
        {Element(70), "ABELEM"},
    };
    for (const auto& row : cases) {
        OpenDesign design(designOf(row.element));
        const ElementContext& element = design.at(4);
        EXPECT_EQ(keywordOf(element.elemClass().quickCheck(element, {}).code()), row.verdict) << &row - cases;
        // The verdict is only returned; a quick check must put no message in the queue.
        EXPECT_EQ(design.takeQueue(), "");
    }
}

}  // namespace
}  // namespace qrx::test
