// What the concrete classes calculate, show and change, where the samples and the table of damage do not reach.
#include <set>

#include <gtest/gtest.h>

#include "kez/elements/classes/application_data.h"
#include "kez/elements/classes/cell.h"
#include "kez/elements/classes/file_header.h"
#include "kez/elements/classes/reference.h"
#include "kez/elements/classes/surface.h"
#include "kez/elements/classes/text.h"
#include "kez/elements/classes/vertex_list.h"
#include "kez/elements/linkage.h"
#include "kez/elements/registry.h"
#include "open_design.h"
#include "support/design/pieces.h"

namespace qrx::test {
namespace {

using namespace kez;
using namespace std::string_literals;
using Fields = std::vector<EnterDataField>;

// Being const, this builder only makes elements in their 2d form. The files that hold them are put
// together by builders of their own.
const DesignBuilder kPlane(DesignKind::Design2d);

// The element is number 4.
Design designOf(const Element& element) {
    DesignBuilder builder(DesignKind::Design2d);
    builder.add(element);
    return builder.finish();
}

// A text with a linkage, between two others in a node: number 6.
Design nodeWith(std::string_view characters, const Fields& fields) {
    // The node is number 4 and its texts are 5 to 7. A change in the length of the middle text has
    // to carry along its linkage, the text behind it and the length in the node's header, and
    // comparing whole files shows whether it did.
    DesignBuilder builder(DesignKind::Design2d);
    builder.open(textNode(builder, 1));
    builder.add(text(builder, "before"));
    builder.add(text(builder, characters, fields).userLinkage(TagLinkage::kUserId, {1, 2}));
    builder.add(text(builder, "after"));
    builder.close();
    return builder.finish();
}

// The order must match the kinds listed in NoClassReachesBeyondItsElement, which pairs the two by
// index.
std::array<Design, 3> samples() { return {sampleDesign2d(), sampleDesign3d(), sampleCellLibrary()}; }

TEST(Classes, TheSamplesHoldEveryClassThatCanBeGood) {
    std::set<ClassKey> lacking;
    for (const ElemClass* elemClass : ehdr_allClasses()) lacking.insert(elemClass->classKey());
    for (const Design& sample : samples()) {
        OpenDesign design(sample);
        // The end marker is included here, because it has a class of its own to be struck off.
        for (u32 number = 1; number <= sample.markerNumber(); ++number) {
            lacking.erase(design.at(number).elemClass().classKey());
        }
    }
    // The sets must be equal, so this fails when a class is registered without a sample element,
    // and also when one of these three turns up in a sample.
    EXPECT_EQ(lacking, (std::set<ClassKey>{kInvalidType, kDesignHeaderType, kConicType}));
}

TEST(Classes, AnArcSpansItsEndsAndTheTurningPointsBetweenThem) {
    struct Case {
        Oval oval;
        double start, sweep;
        std::array<double, 4> expected;  // x low, y low, x high, y high
    };
    const Oval circle{1000, 1000};
    // From 30 over 30 degrees, x runs from cos 60 to cos 30, which is 500 to 866. From -170 over
    // 100 the arc passes -90, so y goes down to -1000 although neither end does. A start of 730 is
    // the same as 10, and a sweep of 0 means the full circle. The ellipse turned by 45 degrees
    // reaches sqrt((400² + 300²) / 2) = 354 to each side of its origin (10, 20).
    const Case cases[] = {
        {circle, 30, 30, {500, 500, 866, 866}},
        {circle, 60, -30, {500, 500, 866, 866}},
        {circle, 60, -330, {-1000, -1000, 1000, 1000}},
        {circle, -170, 100, {-985, -1000, 342, -174}},
        {circle, 730, 100, {-342, 174, 985, 1000}},
        {circle, -100, -100, {-1000, -985, -174, 342}},
        {circle, 45, 0, {-1000, -1000, 1000, 1000}},
        {circle, 45, -0.0, {-1000, -1000, 1000, 1000}},
        {{400, 300, {{10, 20}, 45}}, 0, 360, {-344, -334, 364, 374}},
        {{400, 0.005, {{10, 20}}}, 0, 360, {10, 20, 10, 20}},
        {{3e9, 1}, 0, 360, {1, 2, 3, 4}},  // too large to calculate with: the stored range stands
    };
    for (const auto& [oval, start, sweep, expected] : cases) {
        SCOPED_TRACE(text_format("start %g, sweep %g", start, sweep));
        // The stored range is deliberately wrong in x and y, so 1, 2, 3, 4 can come back only
        // where it was kept instead of calculated.
        OpenDesign design(designOf(arc(kPlane, oval, start, sweep).range({{1, 2, 5}, {3, 4, 6}})));
        const auto [low, high] = design.at(4).elemClass().exactRange(design.at(4));
        const std::array found{low[kX], low[kY], high[kX], high[kY]};
        // The expected values are rounded to whole units, hence the tolerance of half a unit.
        for (size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], expected[i], 0.5) << i;
        // A 2d arc has no z to calculate, so the stored values stay.
        EXPECT_EQ(std::pair(low[kZ], high[kZ]), std::pair(5.0, 6.0));
    }
}

TEST(Classes, RepairRebuildsATextRoundItsCorrectedFields) {
    struct Case {
        std::string characters;
        Fields fields;
        std::string repairedCharacters;
        Fields repairedFields;
    };
    // Fields are put in order first and then cut where they run into the next: {1, 5} before {4,
    // 2} becomes {1, 3}. A field that ends behind the text makes it grow by blanks, so {2, 5}
    // needs six characters. The byte count ends at 255, which leaves 255 - 200 + 1 = 56 characters
    // for a field at 200. Wide text takes two bytes for a character, and so does its added blank.
    const Case cases[] = {
        {"abcde", {{1, 4}, {4, 2}}, "abcde", {{1, 4}, {4, 2}}},  // these only touch
        {"abcde", {{4, 2}, {1, 5}}, "abcde", {{1, 3}, {4, 2}}},
        {"abc", {{1, 3}, {1, 1}}, "abc", {{1, 1}}},
        {"abc", {{0, 0}, {1, 2}, {3, 1}}, "abc", {{1, 1}, {3, 1}}},
        {"abc", {{2, 5}}, "abc   ", {{2, 5}}},
        {"abc", {{9, 254}}, "abc" + std::string(9, ' '), {{9, 4}}},
        {"abc", {{200, 100}}, "abc" + std::string(252, ' '), {{200, 56}}},
        {"\xFE\xFD\x3A\x26", {{2, 1}}, "\xFE\xFD\x3A\x26 \0"s, {{2, 1}}},
        {"\xFE\xFD\x3A\x26", {{200, 1}}, "\xFE\xFD\x3A\x26", {{200, 1}}},  // the blanks would not fit the count
    };
    for (const Case& row : cases) {
        OpenDesign design(nodeWith(row.characters, row.fields));
        design.repairAll();
        // The expected file is built anew from the repaired text, so the linkage, the neighbours
        // and the node's header are compared as well. The row's index is printed on failure.
        EXPECT_EQ(design.saved().bytes, nodeWith(row.repairedCharacters, row.repairedFields).bytes) << &row - cases;
    }
}

TEST(Classes, RepairOfATextsCountsKeepsItsLinkage) {
    const Design sound = nodeWith("abcdef", {});
    // The text has six bytes and no fields. Counts of 8 and 14 bytes, or of one field, claim part
    // of the linkage that follows, and 200 runs far past it. Repair has to find the true end of
    // the text.
    for (const TextCounts counts : {TextCounts{200, 0}, {8, 0}, {14, 0}, {6, 1}, {6, 200}}) {
        Design damaged = sound;
        damaged.at<TextRecord<Plane>>(6).counts = counts;
        OpenDesign design(damaged);
        design.repairAll();
        // The plus signs turn the u8 counts into ints, which would otherwise be printed as
        // characters.
        EXPECT_EQ(design.saved().bytes, sound.bytes) << +counts.bytes << ", " << +counts.fields;
    }

    // Here the counts are right, and the index leads to something that could be linkages too.
    const Design longer = nodeWith("abcdefgh", {});
    Design damaged = longer;
    // The index counts words, so 4 less is 8 bytes, the length of "abcdefgh": it now leads to the
    // start of the characters.
    damaged.at<DisplayHeader>(6).attributeIndex -= 4;
    OpenDesign design(damaged);
    design.repairAll();
    EXPECT_EQ(design.saved().bytes, longer.bytes);
}

TEST(Classes, NewCharactersKeepFieldsAndLinkagesOrAreRefused) {
    const Fields fields{{2, 3}};
    // The field {2, 3} needs four characters, so "a" is filled up with three blanks. A character
    // outside the single-byte set makes the whole text wide, with two bytes of marker and two for
    // each character; 127 of them need 2 + 254 = 256 bytes, one more than the count can hold. The
    // literal is split so that a and d are not read as hex digits, and its s suffix keeps the
    // zeros.
    const std::pair<WideText, std::optional<std::string>> cases[] = {
        {u"other", "other"},
        {u"a", "a   "},
        {u"a longer text", "a longer text"},
        {u"ab\u263Ad", "\xFE\xFD"
                       "a\0b\0\x3A\x26"
                       "d\0"s},
        {WideText(255, u'x'), std::string(255, 'x')},
        {WideText(256, u'x'), std::nullopt},
        {WideText(127, u'\u263A'), std::nullopt},
    };
    for (const auto& [characters, stored] : cases) {
        OpenDesign design(nodeWith("first", fields));
        EXPECT_EQ(design.modify(6, {.field = ModifyField::Characters, .characters = characters}), stored.has_value());
        // A refused change must leave the file exactly as it was, with "first" in place.
        EXPECT_EQ(design.saved().bytes, nodeWith(stored.value_or("first"), fields).bytes) << characters.size();
    }
}

TEST(Classes, FieldsAreChangedWhereTheClassKeepsThemOrRefused) {
    // The rows only refer to the designs, which must therefore be named and outlive the table.
    struct Case {
        const Design& design;
        u32 number;
        Modification change;
        std::optional<size_t> changedByte;
    };
    const Design drawing = sampleDesign2d();
    const Design library = sampleCellLibrary();
    // Rows without a changed byte must be refused: font 256 no longer fits in a byte, and the
    // others ask for a field that the class does not let be changed.
    const Case cases[] = {
        {drawing, 13, {ModifyField::Font, 255}, 36}, {drawing, 14, {ModifyField::Font, 9}, 44},
        {library, 2, {ModifyField::Colour, 9}, 41},  {library, 2, {ModifyField::Class, 2}, 38},
        {drawing, 13, {ModifyField::Font, 256}},     {drawing, 14, {ModifyField::Characters}},
        {drawing, 23, {ModifyField::Level, 5}},      {drawing, 43, {ModifyField::Style, 1}},
        {drawing, 48, {ModifyField::Group, 1}},      {library, 2, {ModifyField::Level, 5}},
        {library, 2, {ModifyField::Group, 1}},
    };
    for (const Case& row : cases) {
        Design expected = row.design;
        // Exactly one byte may differ from the original, and it takes the new number as it is.
        if (row.changedByte) expected.at<u8>(row.number, *row.changedByte) = static_cast<u8>(row.change.number);
        OpenDesign design(row.design);
        EXPECT_EQ(design.modify(row.number, row.change), row.changedByte.has_value()) << &row - cases;
        EXPECT_TRUE(design.saved().bytes == expected.bytes) << &row - cases;
    }
}

TEST(Classes, ACellTakesANameThatItCanHold) {
    OpenDesign design(sampleCellLibrary());
    const auto rename = [&design](u32 number, std::string_view name) {
        ElementContext cell = design.at(number);
        // The cast is unchecked, so the number must be that of an element whose class derives from
        // AbsCell.
        const auto& cellClass = static_cast<const AbsCell&>(cell.elemClass());
        const bool taken = cellClass.setCellName(cell, name);
        return text_format("%s %s", taken ? "now" : "still", cellClass.cellName(cell).text());
    };
    EXPECT_EQ(rename(2, "gate"), "now GATE");
    // Seven letters do not fit, as two RAD50 words hold six. The old name is DOOR again and not
    // GATE, because a rename changes only the context that at() handed out, and each call takes a
    // new one.
    EXPECT_EQ(rename(2, "GATEWAY"), "still DOOR");
    EXPECT_EQ(rename(5, "WINDOW"), "now WINDOW");
    EXPECT_TRUE(rename(8, "GATE").starts_with("still"));
}

TEST(Classes, VerticesAreVisitedOnlyWhenTheElementHoldsThemAll) {
    OpenDesign design(smallDesign());
    ElementContext list = design.at(5);
    const auto visited = [&list] {
        std::vector<Point> points;
        static_cast<const Vert&>(list.elemClass()).forEachVertex(list, [&](Point point) { points.push_back(point); });
        return points;
    };
    ASSERT_EQ(visited().size(), 3u);
    // The header takes 38 bytes and a 2d vertex 8, so the x of the third vertex is at 38 + 2 * 8 =
    // 54.
    EXPECT_EQ(visited().back()[kX], list.read<DgnLong>(54));
    // The count now claims one vertex more than the element holds. None is visited then, not even
    // the three that are there. The lambda refers to list and so sees the new count.
    list.store(list.as<VertexListRecord>().vertexCount, 4);
    EXPECT_TRUE(visited().empty());
}

TEST(Classes, TextsAreFoundByFontAndCharacters) {
    OpenDesign design(sampleDesign2d());
    const auto found = [&design](const SearchCriteria& criteria) {
        std::vector<u32> numbers;
        for (u32 number = 1; number < 40; ++number) {
            if (design.at(number).elemClass().meets(design.at(number), criteria)) numbers.push_back(number);
        }
        return numbers;
    };
    using Numbers = std::vector<u32>;
    EXPECT_EQ(found({.mask = Criterion::Font, .fonts = bitVec_of<256>({3})}), (Numbers{13, 14, 15, 16}));
    EXPECT_EQ(found({.mask = Criterion::Font, .fonts = bitVec_of<256>({4})}), Numbers{});
    // The pattern matches 13 only while case is ignored; the next search repeats it with
    // CaseSensitive and finds nothing.
    EXPECT_EQ(found({.mask = Criterion::Characters, .characters = u"room*"}), Numbers{13});
    EXPECT_EQ(found({.mask = {Criterion::Characters, Criterion::CaseSensitive}, .characters = u"room*"}), Numbers{});
    EXPECT_EQ(found({.mask = Criterion::Characters, .characters = u"?\u263A"}), Numbers{15});
}

TEST(Classes, RareContentIsShownByItsRule) {
    const auto justified = [](u8 value) {
        return text(kPlane, "a").put(offsetof(TextRecord<Plane>, justification), value);
    };
    const auto surface = [](int type, u8 kind) { return Element(type, 1, SurfaceRecord{.surfaceType = kind}); };
    const auto cellType = [](i16 value) {
        return kPlane.libraryCell("A").put(offsetof(LibraryCellRecord, cellType), il16(value));
    };
    const auto levelFlags = [](u16 flags) {
        return Element(kLevelSymbologyType, 0, LevelSymbologyRecord{.flags = flags}).bare();
    };
    const std::string indent(19, ' ');
    // Some rows lie on either side of a limit: 51 characters to a line, 101 vertices shown, and
    // four vertices before a curve's slope points are named. Radii that differ by 0.00005 still
    // make a circle, by 0.001 no longer. Overrides of 0x78 have four bits set, one for each name
    // shown. Cell type 7 has no name, so its number appears.
    const std::pair<Element, std::string> cases[] = {
        {text(kPlane, "\t\x1B\\\"\x7F\xE9"), R"("\^I\<ESC>\\\"\<del>\xE9")"},
        {text(kPlane, std::string(52, 'x')), '"' + std::string(51, 'x') + "\"\n" + indent + "\"x\"\n"},
        {text(kPlane, "\xFF\xFE\x01\0ab"s), "Characters = 3 (bytes = 6)\n" + indent + R"*((Wide)"\wFEFFab")*"},
        {text(kPlane, "a", {{1, 1}}).put(sizeof(TextRecord<Plane>) - 1, u8{2}),
         "justification = 0\n" + indent + "** enter data fields extend beyond element **\n"},
        {justified(24), "(right descender)"},
        {justified(25), "(undefined)"},
        {justified(127), "(no justification)"},
        {kPlane.vertexList(kLineStringType, std::vector<Point>(102)),
         "Vertices = 102\n                 *** first 101 vertices ***\n"},
        {kPlane.vertexList(kCurveType, {{1, 1}, {2, 2}, {3, 3}}), "Vertices = 3\n                     1, 1\n"},
        {kPlane.vertexList(kCurveType, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}),
         "2, 2\n                    Ending Slope Points:\n"},
        {ellipse(kPlane, {10, 10.00005}), ") circular ELLIPSE "},
        {ellipse(kPlane, {10, 10.001}), ") ELLIPSE "},
        {surface(kSurfaceType, 10), "= 10 (unknown)"},
        {surface(kSolidType, 2), "= 2 (Volume defined by boundary elements)"},
        {surface(kSolidType, 3), "= 3 (unknown)"},
        {cellType(6), "Cell Type: voice menu\n"},
        {cellType(7), "Cell Type: 7\n"},
        {cellType(-1), "Cell Type: -1\n"},
        {kPlane.cell("A").properties(property::kViewIndependent | property::kNonSnappable), "vi - CELL (A)"},
        {sharedInstance(kPlane, "", 0x78, 0, 2), "Overrides = color, weight, style, assoc.pnt\n"},
        {levelFlags(0x0006), "Level Symbology = disabled\n"},
        {levelFlags(0x8001), "Level Symbology =\n"},
        {Element(kGroupDataType, 1, OldColourTableRecord{.leftFile = fileSpec("A", 1, 2, "B", "C")}),
         "DATA (pre 8.6)    Level = 1 \n                 left-file = A:[1,2]B.C\n"},
        {Element(kApplicationDataType, 23, NameMapRecord{.entryBytes = 999})
             .append(il32(1))
             .appendBytes(bytesOfText("open")),
         "data ()          Level = 23 \n                           1  open\n"},
    };
    for (const auto& [element, expected] : cases) {
        // Only a fragment has to occur, so the fragments include their surroundings where that
        // matters: ") ELLIPSE " cannot be found in ") circular ELLIPSE ".
        const std::string shown = OpenDesign(designOf(element)).display(4, kDataQualifiers);
        EXPECT_NE(shown.find(expected), std::string::npos) << expected << "\nis not in\n" << shown;
    }
}

TEST(Classes, QuickChecksKnowCountsPlacesAndFileTypes) {
    // The first shape is not closed and still passes, as the quick check looks at the number of
    // vertices and not at their places. The same library cell is good or invalid depending on the
    // kind of file.
    const std::tuple<DesignKind, Element, std::string_view> cases[] = {
        {DesignKind::Design2d, kPlane.vertexList(kShapeType, {{0, 0}, {1, 1}, {2, 2}}), "GOODELEM"},
        {DesignKind::Design2d, kPlane.vertexList(kShapeType, {{0, 0}, {0, 0}}), "BADELEM"},
        {DesignKind::Design2d, Element(kDigitizerType, 0).sized(356).bare(), "BADELEM"},
        {DesignKind::Design2d, Element(kLevelSymbologyType, 0, LevelSymbologyRecord{}).bare(), "BADELEM"},
        {DesignKind::Design2d, groupData(0, 102).elementClass(1), "GOODELEM"},
        {DesignKind::Design2d, groupData(0, 74).elementClass(1), "BADELEM"},
        {DesignKind::Design2d, kPlane.libraryCell("A"), "IVELEM"},
        {DesignKind::Library2d, kPlane.libraryCell("A"), "GOODELEM"},
        {DesignKind::Library2d, groupData(0, 40), "IVELEM"},
    };
    for (const auto& [kind, element, verdict] : cases) {
        DesignBuilder builder(kind);
        // The number is taken from add because a design and a library have different numbers of
        // opening elements.
        const u32 number = builder.add(element);
        OpenDesign design(builder.finish());
        const ElementContext& checked = design.at(number);
        EXPECT_EQ(keywordOf(checked.elemClass().quickCheck(checked, {}).code()), verdict) << element.type();
    }
}

TEST(Classes, ACellTakesNoOtherPlacementOfItselfAsAComponent) {
    DesignBuilder builder(DesignKind::Design2d);
    builder.open(builder.cell("DOOR"));
    for (const std::string_view name : {"KNOB", "DOOR"}) builder.add(builder.cell(name));
    builder.close();
    // This KNOB is number 7 and comes after close. It is refused although its namesake, number 5,
    // is accepted, because it lies outside the header's description. Number 6 is inside but bears
    // the name of the cell itself.
    builder.add(builder.cell("KNOB"));
    OpenDesign design(builder.finish());

    const ElementContext cell = design.at(4);
    const CGrp& filter = *cell.elemClass().asComplexHeader();
    EXPECT_TRUE(filter.acceptsComponent(cell, design.at(5)));
    EXPECT_FALSE(filter.acceptsComponent(cell, design.at(6)));
    EXPECT_FALSE(filter.acceptsComponent(cell, design.at(7)));
}

TEST(Classes, TheFirstNameOfALevelOrOfAnAttachmentWins) {
    DesignBuilder builder(DesignKind::Design2d);
    // The two names for level 5 stand in one element, whereas those for attachment 3 come from two
    // elements, so the rule is tried both within and across elements.
    builder.add(Element(kApplicationDataType, 6, LevelNamesRecord{.entryCount = 2})
                    .append(LevelEntry{5, {"first"}})
                    .append(LevelEntry{5, {"second"}}));
    for (const char name : {'a', 'b'}) {
        builder.add(
            Element(kApplicationDataType, 5, ReferenceAttachment{.attachmentNumber = 3, .logicalName = {1, {name}}}));
    }
    OpenDesign design(builder.finish());
    EXPECT_EQ(design.file().tables.levelNames.at(5).name, "first");
    EXPECT_EQ(design.file().tables.references.at(3).name, "a");
}

// Each element of the samples is filled with counts that are far too large, and also cut short. Nothing
// that is shown or found for it may depend on the bytes behind it, and its repair may not touch them.
TEST(Classes, NoClassReachesBeyondItsElement) {
    const auto outcome = [](DesignKind kind, ByteView element, u8 filler) {
        DesignBuilder builder(kind);
        const u32 number = builder.add(Element(kUserType));
        Design file = builder.finish();
        // The placeholder only serves to find the offset. It is cut off and replaced by raw bytes,
        // which can have lengths and contents that a builder would not produce.
        file.bytes.resize(file.offsetOf(number));
        file.bytes.insert(file.bytes.end(), element.begin(), element.end());
        // The length is made to agree with the cut, so that the element's end is clearly stated
        // and only the counts inside it are wrong.
        file.at<ElementPrefix>(number).wordsToFollow = static_cast<u16>(element_wordsToFollow(u32(element.size())));
        // The filler is as long as the largest element and starts with the end marker. Whatever
        // reads past the element picks up the filler, and the result then differs between the two
        // values tried.
        std::vector<u8> tail(kMaxElementSize, filler);
        MutableByteView(tail).records<ul16>().front() = kEndOfDesignWord;
        file.bytes.insert(file.bytes.end(), tail.begin(), tail.end());

        OpenDesign design(file);
        std::string seen = design.display(number, kFullQualifiers | Qualifier::UnformattedText);
        seen += design.verify(number).messages;
        design.repairAll();
        const Design repaired = design.saved();
        EXPECT_TRUE(repaired.chars().ends_with(ByteView(tail).chars()));
        // The tail is left out of the result, because it differs between the two runs by design.
        return seen + std::string(repaired.chars().substr(0, repaired.bytes.size() - tail.size()));
    };

    const std::array kinds{DesignKind::Design2d, DesignKind::Design3d, DesignKind::Library2d};
    const std::array designs = samples();
    for (size_t i = 0; i < kinds.size(); ++i) {
        std::set<u16> seenKinds;
        for (u32 number = 1; number < designs[i].markerNumber(); ++number) {
            const u32 offset = designs[i].offsetOf(number);
            const ByteView sound = ByteView(designs[i].bytes).clip(offset, designs[i].offsetOf(number + 1) - offset);
            if (!seenKinds.insert(sound.at<ElementPrefix>(0)->identity).second) continue;
            for (const size_t size : {size_t{38}, size_t{62}, sound.size()}) {
                SCOPED_TRACE(text_format("sample %d, element %d, %d bytes", i, number, size));
                std::vector<u8> bytes(sound.begin(), sound.clip(0, size).end());
                // Everything behind the display header becomes 0x7F, so a count there reads 127 in
                // one byte or 32639 in two.
                std::ranges::fill(MutableByteView(bytes).clip(sizeof(DisplayHeader)), 0x7F);
                EXPECT_EQ(outcome(kinds[i], bytes, 0x00), outcome(kinds[i], bytes, 0x41));
            }
        }
    }
}

}  // namespace
}  // namespace qrx::test
