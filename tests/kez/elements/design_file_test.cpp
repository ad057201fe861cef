/*
 * Tests how a design file or cell library is recognised, walked, changed and checked. Most tests
 * take the bytes of a built or sample design, often damage a length or cut the tail, and only then
 * open them, because the kind, the end and the counters are already known once opening is done.
 * Elements are numbered from 1, the file header, and asking for one by number moves the file's
 * current position there. The last test runs the operations together on damaged samples and
 * compares the result with a second reading of the saved bytes.
 */
#include <random>

#include <gtest/gtest.h>

#include "kez/elements/complex_header.h"
#include "kez/elements/registry.h"
#include "open_design.h"

namespace qrx::test {
namespace {

using namespace kez;

// Gives the numbers of the enclosing elements, outermost first, each followed by a space: "9 11 "
// for an element in 11, which is itself in 9, and an empty string for one that stands alone.
std::string nestOf(const ElementContext& element) {
    std::string numbers;
    for (const NestEntry& entry : element.enclosing()) numbers += text_format("%d ", entry.number);
    return numbers;
}

TEST(DesignFile, TellsItsKindFromTheFirstElement) {
    const std::string notDgn = "DGN-E-NOTDGN: File is not a design file or cell library\n";
    // Each start is a level byte, a type byte and a little-endian word count, so FE 02 is 0x02FE =
    // 766. The top bit of the level byte makes the file 3D: 0x08 gives 2, 0x88 and 0xC8 give 3. A
    // wrong length, such as FD 02 = 765, is reported but the kind is still accepted. A wrong
    // level, a type byte with its top bit set or too few bytes falls back to a 2D design, with the
    // message given twice.
    const struct {
        std::vector<u8> start;
        int dimension;
        bool isCellLibrary;
        std::string output;
    } cases[] = {
        {{0x08, 0x09, 0xFE, 0x02}, 2, false, ""},
        {{0xC8, 0x09, 0xFE, 0x02}, 3, false, ""},
        {{0x08, 0x09, 0xFD, 0x02}, 2, false, "DGN-E-DGNHDRLEN: Design file header length is incorrect: must be 766\n"},
        {{0x88, 0x05, 23, 0}, 3, true, ""},
        {{0x08, 0x05, 24, 0}, 2, true, "DGN-E-CELHDRLEN: Cell Library header length is incorrect: must be 23\n"},
        {{0x88, 0x89, 0xFE, 0x02}, 2, false, notDgn + notDgn},
        {{0x07, 0x09, 0xFE, 0x02}, 2, false, notDgn + notDgn},
        {{0xFF, 0xFF}, 2, false, notDgn + notDgn},
        {{0x08}, 2, false, notDgn + notDgn},
        {{}, 2, false, notDgn + notDgn},
    };
    // The row must be bound by reference, since its distance from the start of the table is the
    // index shown on failure.
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        OpenDesign design({row.start});
        EXPECT_EQ(designFile_dimension(design.file()), row.dimension);
        EXPECT_EQ(designFile_isCellLibrary(design.file()), row.isCellLibrary);
        EXPECT_EQ(design.takeOutput(), row.output);
    }
}

TEST(DesignFile, AChangedFirstElementMustOpenTheFileAsItDid) {
    const auto prefix = [](u8 levelByte, u8 typeByte, u16 words) {
        return ElementPrefix{static_cast<u16>(levelByte | typeByte << 8), words};
    };
    const ElementPrefix design = prefix(0x08, 0x09, 766);
    const ElementPrefix library = prefix(0x08, 0x05, 23);
    // Level and type are right but the length is not. Such a start may change to another length,
    // 20 or the correct 766, yet not to another dimension; a correct 766 may not become 16.
    const ElementPrefix shortDesign = prefix(0x08, 0x09, 16);
    const struct {
        ElementPrefix before, after;
        bool keeps;
    } cases[] = {
        {design, design, true},
        {design, prefix(0x48, 0x09, 766), true},  // the reserved bit is not looked at
        {design, prefix(0x88, 0x09, 766), false},
        {design, prefix(0x08, 0x89, 766), false},
        {design, prefix(0x05, 0x09, 766), false},
        {design, prefix(0x08, 0x05, 766), false},
        {design, {kEndOfDesignWord, 766}, false},
        {design, shortDesign, false},
        {shortDesign, prefix(0x08, 0x09, 20), true},
        {shortDesign, design, true},
        {shortDesign, prefix(0x88, 0x09, 16), false},
        {library, prefix(0x88, 0x05, 23), false},
        {library, prefix(0x08, 0x05, 24), false},
        {library, prefix(0x08, 0x09, 766), false},
        {prefix(0x08, 0x03, 24), {kEndOfDesignWord, 24}, true},  // a first element that opens nothing
        {prefix(0x08, 0x89, 766), design, true},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(element_keepsOpening(row.before, row.after), row.keeps) << &row - cases;
    }
}

TEST(DesignFile, AHeaderThatIsTooShortGivesItsCountersButTakesNone) {
    Design design = smallDesign();
    design.at<ElementPrefix>(1).wordsToFollow = 100;
    OpenDesign open(design);
    EXPECT_EQ(open.file().header.grafic, kBuiltGrafic);
    EXPECT_FALSE(designFile_raiseCounter(open.file(), &FileHeaderValues::grafic, kBuiltGrafic));
}

// The second header stands between lines of groups 500 and 7. Repairing all elements must not
// carry its group base of 1, or anything counted around it, into element 1.
TEST(DesignFile, RepairOfASecondHeaderLeavesTheCountersOfTheFirst) {
    DesignBuilder builder(DesignKind::Design2d);
    builder.add(builder.line({0, 0}, {1, 1}).group(500));
    builder.add(Element(kDesignHeaderType, kFileHeaderLevel, DesignFileHeader{.graphicGroupBase = 1}).bare());
    builder.add(builder.line({0, 0}, {1, 1}).group(7));
    OpenDesign open(builder.finish());
    open.repairAll();
    EXPECT_EQ(open.at(1).as<DesignFileHeader>().grafic, kBuiltGrafic);
}

// The lookup goes from type, level and class to type and level, then to type alone, and ends at
// the invalid type. Group data on level 3 has a class of its own for 1, but 2 falls back to the
// level, and level 12 to the type.
TEST(DesignFile, ChoosesTheMostSpecialClass) {
    const struct {
        Element element;
        ClassKey key;
    } cases[] = {
        {Element(kGroupDataType, 3).elementClass(1), ehdr_classKey(kGroupDataType, 3, 1)},
        {Element(kGroupDataType, 3).elementClass(2), ehdr_classKey(kGroupDataType, 3)},
        {Element(kGroupDataType, 12), kGroupDataType},
        {Element(kApplicationDataType, 13).elementClass(1), ehdr_classKey(kApplicationDataType, 13)},
        {Element(kApplicationDataType, 2), kApplicationDataType},
        {Element(kDesignHeaderType, 5), kDesignHeaderType},
        {Element(70), kInvalidType},
    };
    for (const auto& row : cases) {
        DesignBuilder builder(DesignKind::Design2d);
        const u32 number = builder.add(row.element);
        EXPECT_EQ(OpenDesign(builder.finish()).at(number).elemClass().classKey(), row.key) << &row - cases;
    }
}

TEST(DesignFile, EndsAtTheMarkerOrWithTheFile) {
    Design design = smallDesign();
    // The 100 bytes added after the marker must not be taken for elements.
    design.bytes.resize(design.bytes.size() + 100);
    {
        OpenDesign open(design);
        DesignFile& file = open.file();
        EXPECT_EQ(file.endOfDesign->number, 15u);
        EXPECT_EQ(file.endOfDesign->offset, 2688u);
        EXPECT_EQ(keywordOf(designFile_next(file)), "EOD");
        open.at(4);
        // Asking for a number past the marker, here from the middle of the file, stops on the
        // marker itself, element 15.
        EXPECT_EQ(keywordOf(designFile_position(file, 16)), "EOD");
        EXPECT_EQ(file.current.number(), 15u);
    }
    // One byte is left of the marker, too little for its two-byte word. The file then ends without
    // a marker, and the position stays on 14, the last whole element.
    design.bytes.resize(design.offsetOf(15) + 1);
    OpenDesign open(design);
    EXPECT_FALSE(open.file().endOfDesign);
    EXPECT_EQ(keywordOf(designFile_position(open.file(), 15)), "EOF");
    EXPECT_EQ(open.file().current.number(), 14u);
}

TEST(DesignFile, KnowsTheNestOfAnElementFromWhereverItComes) {
    OpenDesign design(smallDesign());
    // The order jumps forwards and back, so a nest cannot be right merely because its elements
    // were passed on the way.
    const std::pair<u32, const char*> visits[] = {{13, "9 11 "}, {14, ""},   {8, "6 "},
                                                  {9, ""},       {10, "9 "}, {12, "9 11 "}};
    for (const auto& [number, nest] : visits) EXPECT_EQ(nestOf(design.at(number)), nest) << number;
    EXPECT_EQ(designFile_findNestName(design.at(12), CellName("door"))->number, 9u);
    // The end of 11 is still inside both 9 and 11, as its components follow. Element 13 is the
    // last of both, so nothing encloses the place after it.
    EXPECT_EQ(designFile_enclosingDepth(design.at(11), design.at(11).end()), 2u);
    EXPECT_EQ(designFile_enclosingDepth(design.at(13), design.at(13).end()), 0u);
}

TEST(DesignFile, ReadsNothingOutsideAnElement) {
    Design design = smallDesign();
    // Two words to follow plus the two of the prefix make 8 bytes. Fields beyond them must read as
    // zero, an array gets only the items that fit, and setting a range is refused.
    design.at<ElementPrefix>(4).wordsToFollow = 2;
    OpenDesign open(design);
    // Visiting the header first means that bytes left over from it would show in the short
    // element.
    open.at(1);
    ElementContext& element = open.at(4);

    EXPECT_EQ(element.bytes().size(), 8u);
    EXPECT_EQ(element.as<DisplayHeader>().attributeIndex, 0);
    EXPECT_EQ(element.as<DesignFileHeader>().grafic, 0);
    EXPECT_EQ(element.array<DgnLong>(2, 100).size(), 1u);
    EXPECT_FALSE(element.setRange(kFullRange));
}

TEST(DesignFile, SettingsAreCompletedAndOrdered) {
    DesignFile file;
    designFile_setSearch(file, {.status = {}});
    EXPECT_TRUE(file.search.status.active && file.search.status.simple && file.search.status.complex);
    // A choice is filled in only where none was made: deleted keeps active off, and simple keeps
    // complex off.
    designFile_setSearch(file, {.status = {.deleted = true, .simple = true}});
    EXPECT_FALSE(file.search.status.active || file.search.status.complex);

    // The report setting bounds the other two: a summary of NONE is widened to BADELEM, and a trap
    // of ALL is narrowed to it.
    designFile_setVerify(file, {.summary = kDgn<"NONE">, .report = kDgn<"BADELEM">, .trap = kDgn<"ALL">});
    EXPECT_EQ(file.verify.summary, kDgn<"BADELEM">);
    EXPECT_EQ(file.verify.trap, kDgn<"BADELEM">);
}

// Every operation on every element of randomly damaged samples. What it proves is that none crashes or hangs, that
// looking changes nothing, and that the index still describes the file after all the changes.
TEST(DesignFile, SurvivesAnyContent) {
    constexpr int kRounds = 150;
    const Design samples[] = {smallDesign(), sampleDesign2d(), sampleDesign3d(), sampleCellLibrary()};
    // The fixed seed repeats the same sequence on each run, so a failing round can be run again.
    // The limit must not be zero, as it is the divisor.
    std::mt19937 random(1);
    const auto below = [&random](size_t limit) { return static_cast<u32>(random() % limit); };

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        Design design = samples[round % 4];
        for (u32 blows = 1 + below(12); blows > 0; --blows) {
            // Picks an element from 2 up to the marker, so the header stays whole and the file
            // still opens as its kind. Half of the blows fall within 48 bytes of the element's
            // start, the others within 200; either may run into a later element or past the end,
            // hence the clamp below.
            const size_t place = design.offsetOf(2 + below(design.markerNumber() - 1)) + below(below(2) ? 48 : 200);
            design.bytes[std::min(place, design.bytes.size() - 1)] = static_cast<u8>(below(3) == 0 ? 0xFF : random());
        }
        if (round % 5 == 0) design.bytes.resize(design.bytes.size() - below(40));

        OpenDesign open(design);
        for (u32 number = 1, count = open.elementCount(); number <= count; ++number) {
            open.display(number, kFullQualifiers);
            open.verify(number);
        }
        // Has to come before the repair, which may change the bytes.
        ASSERT_EQ(open.saved().bytes, design.bytes);

        open.repairAll();
        // Steps 0, 3, 6 and 9 resize, 1, 4 and 7 delete and then undelete, and 2, 5 and 8 leave
        // the element deleted. The count is read again each time, and it must exceed 1 for the
        // choice below to have a nonzero limit.
        for (int step = 0; step < 10 && open.elementCount() > 1; ++step) {
            const u32 number = 2 + below(open.elementCount() - 1);
            ElementContext& element = open.at(number);
            // A step that is refused is as good as one that is made: what follows compares the file with a fresh read.
            if (step % 3 == 0) static_cast<void>(element.elemClass().resize(element, below(100) * kWordSize));
            if (step % 3 != 0 && open.deleteElement(number).ok() && step % 3 == 1) {
                static_cast<void>(open.undelete(number));
            }
        }
        const std::string findings = open.verifyAll();
        const u32 count = open.elementCount();
        // The new reading knows only the saved bytes, so an offset or nest left stale by a resize
        // or deletion would show as a different count or different findings.
        OpenDesign fresh(open.saved());
        ASSERT_EQ(fresh.elementCount(), count);
        ASSERT_EQ(fresh.verifyAll(), findings);
    }
}

}  // namespace
}  // namespace qrx::test
