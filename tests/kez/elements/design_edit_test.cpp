// Changes to a design file. Where they can, the tests compare the result with a file that was built that way.
#include <sys/resource.h>

#include <csignal>

#include <gtest/gtest.h>

#include "kez/elements/complex_header.h"
#include "kez/elements/linkage.h"
#include "open_design.h"
#include "support/design/pieces.h"

namespace qrx::test {
namespace {

using namespace kez;

constexpr Point kFrom{0, 0};
constexpr Point kTo{10, 10};

// The count excludes the element's first two words, so lengthOf(24) asks for 52 bytes. The
// parameter is signed because negative lengths can be asked for too.
Modification lengthOf(i32 words) { return {.field = ModifyField::Length, .number = words}; }

// Cells within cells round one element, and a tail that is longer than the window and than one chunk of a move.
Design nestedDesign(u32 depth, const Element& innermost) {
    // The first cell gets number 4, so the innermost element is number 4 + depth. The tail alone
    // is 6000 lines of 52 bytes, or 312000 bytes, which have to move whenever the innermost
    // element changes its size.
    DesignBuilder builder(DesignKind::Design2d);
    for (u32 i = 0; i < depth; ++i) builder.open(builder.cell(text_format("C%d", i)));
    builder.add(innermost);
    for (u32 i = 0; i < depth; ++i) builder.close();
    for (i32 i = 0; i < 6000; ++i) builder.add(builder.line(kFrom, {i, i}));
    return builder.finish();
}

Element bareDimension(size_t size) { return Element(kDimensionType).range({kFrom, kTo}).sized(size).bare(); }

// A chain of so many lines between two lines. The chain is element 5.
Design chainDesign(u32 lines) {
    // The components are 6 to 5 + lines, and the closing line is 6 + lines. With 2519 lines the
    // chain takes 48 + 2519 * 52 = 131036 bytes, and 34 more make 131070, which is 65535 words.
    DesignBuilder builder(DesignKind::Design2d);
    builder.add(builder.line(kFrom, kTo));
    builder.open(builder.countedHeader(kComplexChainType));
    for (u32 i = 0; i < lines; ++i) builder.add(builder.line(kFrom, kTo));
    builder.close();
    builder.add(builder.line(kFrom, kTo));
    return builder.finish();
}

// ---- Resizing and removing ----

TEST(Resize, KeepsEveryHeaderAndTheRestOfTheFileRight) {
    // No cell, a few, and more than the nest depth can tell: the depth stops at 15, yet the
    // headers of all 20 cells have to be corrected.
    for (const u32 depth : {0u, 2u, 20u}) {
        SCOPED_TRACE(depth);
        const u32 number = 4 + depth;
        OpenDesign design(nestedDesign(depth, bareDimension(100)));
        EXPECT_EQ(design.at(number).nestDepth(), std::min(depth, 15u));

        // First the largest size and then a small one, on the same open file, so the shrinking
        // starts from what the growing left behind.
        for (const u32 size : {1536u, 40u}) {
            EXPECT_TRUE(design.modify(number, lengthOf(static_cast<i32>(element_wordsToFollow(size)))));
            EXPECT_EQ(design.file().current.number(), number);
            // The expected file is built with the new size from the start, so every count and
            // offset is compared at once. The comparison sits inside EXPECT_TRUE because EXPECT_EQ
            // would print both files on a failure.
            EXPECT_TRUE(design.saved().bytes == nestedDesign(depth, bareDimension(size)).bytes) << size;
        }
    }
}

// The shape's header goes from 22 to 26 words to follow and back, that is from 48 to 56 bytes. The
// cell round it has to count the 8 bytes as well, which verifyAll checks in between.
TEST(Resize, OfAHeaderKeepsItsComponents) {
    OpenDesign design(smallDesign());
    EXPECT_TRUE(design.modify(11, lengthOf(26)));
    EXPECT_EQ(design.verifyAll(), "");
    EXPECT_TRUE(design.modify(11, lengthOf(22)));
    EXPECT_EQ(design.saved().bytes, smallDesign().bytes);
}

TEST(Resize, IsRefusedWhenSomethingWouldNotFit) {
    const Design full = chainDesign(2519);  // 34 bytes short of the most that a header can count
    OpenDesign design(full);
    const struct {
        u32 number;
        u32 size;
    } cases[] = {{4, 1538}, {4, 1}, {4, 2}, {4, 3}, {4, 51}, {6, 52 + 36}, {5, 48 + 36}};
    // 1538 is past the largest size, 1 to 3 are smaller than the smallest, and 51 is odd while
    // sizes are counted in words. The last two ask for 36 bytes where the chain has room for 34,
    // once in a component and once in the chain's own header.
    for (const auto& [number, size] : cases) {
        ElementContext& element = design.at(number);
        // The class is called directly because it takes a size in bytes. A modification counts in
        // words and could not ask for 51.
        EXPECT_EQ(keywordOf(element.elemClass().resize(element, size)), "NOSPACE") << size;
        // Writing the current element after the refusal would carry any half-made change into the
        // file, where the comparison below finds it.
        EXPECT_TRUE(designFile_writeCurrent(element).ok());
    }
    EXPECT_TRUE(design.saved().bytes == full.bytes);
    // The counterpart to the refusals: 17 words are exactly the 34 bytes that are left.
    EXPECT_TRUE(design.modify(6, lengthOf(24 + 17)));
}

TEST(Resize, OfAFileThatCannotGrowIsReportedAndChangesNothing) {
    const Design small = smallDesign();
    OpenDesign design(small);

    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // The limit leaves room for 4 bytes more, and the change below needs far more. The hard limit
    // stays as it was, so that the soft one can be raised again afterwards.
    const rlimit tight{small.bytes.size() + 4, before.rlim_max};
    // A write past the limit raises SIGXFSZ, which ends the process by default. When the signal is
    // ignored, the write fails with an error that the code under test can report.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tight);
    const bool modified = design.modify(12, lengthOf(100));
    // The limit holds for the whole process, so it is lifted before the first expectation, whose
    // output may itself go to a file.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);

    EXPECT_FALSE(modified);
    // The failure is remembered: flush still reports it, although the limit is gone by now.
    EXPECT_FALSE(designFile_flush(design.file()).ok());
    EXPECT_EQ(design.saved().bytes, small.bytes);
}

// Elements of these sizes, each behind so many lines, some of them in a cell that may have grown too. A run of 6000
// lines is longer than the window and than one chunk of a move. A definition of a shared cell follows them.
struct Layout {
    // The two vectors run in parallel, so linesBefore needs an entry for each size.
    std::vector<u32> sizes;
    std::vector<u32> linesBefore;
    // An index into sizes. A value past the last element means that there is no cell; the default
    // 0 puts every element into it.
    size_t cellFrom = 0;  // the elements from here on are in the cell
    u32 cellGrowth = 0;
};

// The numbers come back in file order, with the cell's number directly before that of its first
// element. The caller has to allow for this extra entry.
Design layoutDesign(const Layout& layout, std::vector<u32>* numbers = nullptr) {
    DesignBuilder builder(DesignKind::Design2d);
    u32 cell = 0;
    for (size_t i = 0; i < layout.sizes.size(); ++i) {
        if (i == layout.cellFrom) {
            // The growth is appended as zero bytes, which the builder takes for data of the
            // header. The index to attributes is therefore set back at the end, by 10 words for a
            // growth of 20 bytes.
            cell = builder.open(builder.cell("C").appendBytes(std::vector<u8>(layout.cellGrowth)));
            if (numbers) numbers->push_back(cell);
        }
        for (u32 line = 0; line < layout.linesBefore[i]; ++line) builder.add(builder.line(kFrom, {1, 1}));
        const u32 number = builder.add(bareDimension(layout.sizes[i]));
        if (numbers) numbers->push_back(number);
    }
    // The same condition as in the loop: the cell is closed only if some element opened it.
    if (layout.cellFrom < layout.sizes.size()) builder.close();
    builder.add(builder.line(kFrom, kTo));
    builder.open(sharedDefinition("S"));
    builder.add(builder.line(kFrom, kTo));
    builder.close();
    builder.add(builder.line(kFrom, kTo));
    Design design = builder.finish();

    // A header that grows keeps its index to attributes: what it gains follows its data.
    if (cell != 0) design.at<DisplayHeader>(cell).attributeIndex -= static_cast<u16>(layout.cellGrowth / kWordSize);
    return design;
}

// What the editor knows of every element's place and nest, and of the definitions, is what a reading of the file
// anew finds.
void expectKnownAsWhenRead(OpenDesign& design) {
    // The second design is read from the saved bytes, so its index and its cell table owe nothing
    // to the edits made in the first.
    OpenDesign read(design.saved());
    const auto placesOf = [](const DesignFile& file) {
        std::vector<std::pair<u32, u32>> places;
        for (const ElementIndexEntry& entry : file.records.index) places.emplace_back(entry.offset, entry.parent);
        return places;
    };
    EXPECT_EQ(placesOf(design.file()), placesOf(read.file()));
    // These have to be assertions, as the lines below them look into the values. They leave this
    // helper only; the calling test goes on.
    ASSERT_TRUE(design.file().endOfDesign && read.file().endOfDesign);
    EXPECT_EQ(design.file().endOfDesign->offset, read.file().endOfDesign->offset);
    const CellRecord* definition = designFile_findCell(design.file(), CellName("S"));
    ASSERT_TRUE(definition && designFile_findCell(read.file(), CellName("S")));
    EXPECT_EQ(definition->offset, designFile_findCell(read.file(), CellName("S"))->offset);
}

TEST(SizeChanges, MoveTheRestOfTheFileOnceForAllElements) {
    // Larger than any number of elements in the table, so that no index reaches it and no cell is
    // opened.
    constexpr size_t kNoCell = 99;
    const struct {
        const char* what;
        Layout before;
        std::vector<u32> after;
        u32 cellGrowth = 0;
    } cases[] = {
        {"grow", {{40, 40, 40}, {0, 3, 0}, kNoCell}, {1536, 100, 48}},
        {"shrink", {{1536, 100, 48}, {0, 3, 0}, kNoCell}, {40, 40, 40}},
        {"shrink, grow, shrink", {{100, 100, 100}, {2, 2, 2}, kNoCell}, {40, 1536, 40}},
        {"grow, shrink, grow, shrink", {{100, 1536, 40, 1536}, {0, 0, 1, 0}, kNoCell}, {1536, 40, 1536, 40}},
        {"neighbours that even out", {{40, 80, 60}, {0, 0, 0}, kNoCell}, {80, 40, 60}},
        {"long stretches both ways", {{100, 1536, 100}, {6000, 6000, 6000}, kNoCell}, {1536, 40, 40}},
        {"a cell and what is in it", {{100, 100, 100}, {1, 1, 1}, 1}, {40, 1536, 100}, 20},
        {"in a cell, behind a thousand lines", {{100, 100, 100}, {0, 1000, 0}, 0}, {1536, 40, 1400}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        std::vector<u32> numbers;
        OpenDesign design(layoutDesign(row.before, &numbers));
        Layout after = row.before;
        after.sizes = row.after;
        after.cellGrowth = row.cellGrowth;

        // From here until apply, changes of length to this file are collected and not carried out,
        // so it has to exist before the first modification.
        SizeChanges gathered(design.file());
        const bool inCell = row.before.cellFrom < row.before.sizes.size();
        for (size_t i = 0; i < row.after.size(); ++i) {
            // The list of numbers has the cell in front of its first element. With cellFrom 1 it
            // reads element 0, cell, element 1, element 2, so element 1 is at place 2 and the cell
            // at place 1.
            const size_t place = i + (inCell && i >= row.before.cellFrom ? 1 : 0);
            // The header's growth is asked for before that of its components, so the changes
            // arrive in the order of the file.
            if (inCell && i == row.before.cellFrom && row.cellGrowth != 0) {
                const u32 cellSize = design.at(numbers[place - 1]).size() + row.cellGrowth;
                EXPECT_TRUE(
                    design.modify(numbers[place - 1], lengthOf(static_cast<i32>(element_wordsToFollow(cellSize)))));
            }
            EXPECT_TRUE(design.modify(numbers[place], lengthOf(static_cast<i32>(element_wordsToFollow(row.after[i])))));
        }
        const u32 current = design.file().current.number();
        // The modifications reported success, but the saved file must still be the old one.
        EXPECT_TRUE(design.saved().bytes == layoutDesign(row.before).bytes) << "changed before apply";
        EXPECT_TRUE(gathered.apply().ok());
        // Moving the rest of the file must not lose the position: the same element is current
        // before and after.
        EXPECT_EQ(design.file().current.number(), current);
        EXPECT_TRUE(design.saved().bytes == layoutDesign(after).bytes);
        expectKnownAsWhenRead(design);
    }
}

// Each element asks for 16 bytes more. 6 and 7 together take 32 of the 34, so 8 is refused
// although none of it is written yet. 9 asks for 34 and is refused too, while 10 needs just the
// last 2.
TEST(SizeChanges, RefuseEachElementThatTheHeaderCouldNoLongerCount) {
    const Design full = chainDesign(2519);  // 34 bytes short of the most that a header can count
    OpenDesign design(full);
    SizeChanges gathered(design.file());
    for (const u32 number : {6u, 7u, 8u}) EXPECT_EQ(design.modify(number, lengthOf(24 + 8)), number != 8) << number;
    EXPECT_FALSE(design.modify(9, lengthOf(24 + 17)));
    EXPECT_TRUE(design.modify(10, lengthOf(24 + 1)));
    EXPECT_TRUE(gathered.apply().ok());

    OpenDesign check(design.saved());
    // Element 2525 is the line behind the chain, so the difference of the offsets is the chain's
    // old extent. The chain has now grown by the full 34 bytes.
    EXPECT_EQ(check.at(5).extent(), full.offsetOf(2525) - full.offsetOf(5) + 34);
    for (const auto& [number, words] : {std::pair{6u, 32u}, {7u, 32u}, {8u, 24u}, {9u, 24u}, {10u, 25u}}) {
        EXPECT_EQ(check.at(number).wordsToFollow(), words) << number;
    }
}

// A plan asks each header round a change whether it could count it, and the header stays as it was, whatever its count
// held: a chain's, and a curve's long count, sound or negative.
TEST(SizeChanges, TryAHeadersCountWithoutChangingIt) {
    constexpr u32 kCurve = 32;
    const struct {
        const char* what;
        u32 number;
        i32 words;  // the curve's count; 0 keeps it
        i64 change;
        bool admitted;
    } cases[] = {
        {"a chain that grows", 5, 0, 200, true},
        {"a chain that would count too much", 5, 0, i64{kMaxCountedSize}, false},
        {"a curve that shrinks", kCurve, 0, -20, true},
        {"a curve whose count is negative", kCurve, -8, -20, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        Design built = row.number == kCurve ? sampleDesign2d() : chainDesign(3);
        // The count is overwritten after building, so the file carries a negative count while its
        // elements are as the builder made them.
        if (row.words != 0) built.at<LongComplexHeader>(row.number).wordsInDescription = row.words;
        OpenDesign design(built);
        // A copy of the context, whose bytes are compared with themselves before and after the
        // question.
        ElementContext header = design.at(row.number);
        ASSERT_NE(header.elemClass().asComplexHeader(), nullptr);
        const std::vector<u8> before(header.bytes().begin(), header.bytes().end());
        // The change is added to what the header holds already. That is why a growth by the whole
        // of kMaxCountedSize is too much for a chain with three lines.
        EXPECT_EQ(header.elemClass().asComplexHeader()->admitsSizeChange(header, row.change), row.admitted);
        EXPECT_TRUE(std::ranges::equal(header.bytes(), before));
    }
}

// A repair gathers its changes of size, yet each step of it builds on those before, as if each change had been made at
// once: a header's own new bytes, a change that waits being written again, and the walk over a header's components.
TEST(Repair, BuildsOnTheChangesOfSizeThatWait) {
    // Lines on both sides, and one (`linked`) or two elements with a linkage that no flag owns.
    const auto build = [](bool linked, auto middle) {
        DesignBuilder builder(DesignKind::Design2d);
        builder.add(builder.line(kFrom, kTo));
        const auto link = [linked](Element element) {
            return linked ? element.userLinkage(TagLinkage::kUserId, {7, 0}) : element;
        };
        const std::vector<u32> numbers = middle(builder, link);
        builder.add(builder.line(kFrom, {2, 2}));
        Design design = builder.finish();
        // The builder flags each linkage that it adds. Taking the flag away leaves bytes behind
        // the data that no flag owns, which is the fault that Attrflag repairs. Without linkages
        // there is nothing to unflag.
        for (const u32 number : linked ? numbers : std::vector<u32>{}) {
            ul16& properties = design.at<DisplayHeader>(number).appearance.classAndProperties;
            properties = static_cast<u16>(properties & ~property::kAttributes);
        }
        return design;
    };
    using Link = std::function<Element(Element)>;
    const struct {
        const char* what;
        std::function<std::vector<u32>(DesignBuilder&, const Link&)> middle;
        std::function<void(Design&)> damage;    // of the linked file
        std::function<void(Design&)> repaired;  // of the file without linkages; none where the header keeps a pad
    } cases[] = {
        {"a chain that counts its last component by its own new bytes, and then that component's loss",
         [](DesignBuilder& b, const Link& link) {
             const u32 chain = b.open(link(b.countedHeader(kComplexChainType)));
             b.add(b.line(kFrom, kTo));
             const u32 last = b.add(link(b.line(kTo, kFrom)));
             b.close();
             return std::vector{chain, last};
         },
         [](Design& d) { d.at<ComplexHeader>(5).wordsInDescription -= 28; }, nullptr},  // ends 4 bytes into it
        {"a cell without components that loses its linkage and is then deleted",
         [](DesignBuilder& b, const Link& link) {
             const u32 cell = b.open(link(b.cell("VOID")));
             b.close();
             return std::vector{cell};
         },
         [](Design&) {}, [](Design& d) { d.at<ElementPrefix>(5).identity |= ElementPrefix::kDeletedBit; }},
        {"a cell that loses its linkage still finds its components",
         [](DesignBuilder& b, const Link& link) {
             const u32 cell = b.open(link(b.cell("FULL")));
             b.add(b.line(kFrom, kTo));
             b.add(b.line(kTo, kFrom));
             b.close();
             return std::vector{cell};
         },
         [](Design&) {}, [](Design&) {}},
    };
    for (const auto& row : cases) {
        // The table's middle part is built twice, with and without linkages, so the file expected
        // after the repair comes from the same steps as the damaged one.
        SCOPED_TRACE(row.what);
        Design damaged = build(true, row.middle);
        row.damage(damaged);
        OpenDesign design(damaged);
        // The action Delete removes the unowned linkage, and that removal is what changes the
        // sizes during the repair.
        design.file().repair[RepairKeyword::Attrflag] = RepairAction::Delete;
        EXPECT_GT(design.repairAll(), 0u);
        if (row.repaired) {
            Design expected = build(false, row.middle);
            row.repaired(expected);
            EXPECT_TRUE(design.saved().bytes == expected.bytes) << design.verifyAll();
        } else {
            // No file is at hand to compare with here, so the chain is checked by itself: it has
            // to end where element 8, the line behind its two components 6 and 7, begins.
            OpenDesign repaired(design.saved());
            const u32 end = repaired.at(5).offset() + repaired.at(5).extent();
            EXPECT_EQ(end, repaired.at(8).offset());
            EXPECT_EQ(repaired.verifyAll().find("WID"), std::string::npos) << repaired.verifyAll();
        }
    }
}

// Only the high x moves. For a line that ends at x = 3 the range then reaches to 93, far outside
// the tolerance.
void widenRange(Design& design, u32 number) {
    Range range = design.at<ElementHeader>(number).range;
    range.high[kX] += 90;
    design.at<ElementHeader>(number).range = range;
}

// The change of size takes the faults mended before it along, and those mended after it reach the file too.
TEST(Repair, OfAnElementThatLosesItsLinkageKeepsEveryOtherMend) {
    // Lines round one that has a linkage which no flag owns, when `linked`.
    const auto build = [](bool linked, int level) {
        DesignBuilder builder(DesignKind::Design2d);
        builder.add(builder.line(kFrom, kTo));
        Element middle = builder.line(kFrom, {3, 3}).level(level);
        if (linked) middle.userLinkage(TagLinkage::kUserId, {7, 0});
        const u32 number = builder.add(middle);
        builder.add(builder.line(kFrom, {2, 2}));
        Design design = builder.finish();
        // The linkage is added by the builder and its flag taken away afterwards, so the bytes
        // stay in the element without an owner.
        if (linked) {
            ul16& properties = design.at<DisplayHeader>(number).appearance.classAndProperties;
            properties = static_cast<u16>(properties & ~property::kAttributes);
        }
        return std::pair{design, number};
    };
    // The faults are placed round the loss of the linkage: some are mended before the size changes
    // and some after, and one row has them all.
    const struct {
        const char* what;
        int level;
        std::function<void(Design&, u32)> damage;
    } cases[] = {
        {"the linkage alone", 5, [](Design&, u32) {}},
        {"a reserved level bit, mended before", 5,
         [](Design& d, u32 n) { d.at<ElementPrefix>(n).identity |= ElementPrefix::kReservedBit; }},
        {"a wrong range, mended and written before", 5, [](Design& d, u32 n) { widenRange(d, n); }},
        {"level 0, mended after", 0, [](Design&, u32) {}},
        {"all of them", 0,
         [](Design& d, u32 n) {
             d.at<ElementPrefix>(n).identity |= ElementPrefix::kReservedBit;
             widenRange(d, n);
         }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        auto [damaged, number] = build(true, row.level);
        row.damage(damaged, number);
        OpenDesign design(damaged);
        design.file().repair[RepairKeyword::Attrflag] = RepairAction::Delete;
        // The count is one of elements, not of faults: even the row with every fault gives 1.
        EXPECT_EQ(design.repairAll(), 1u);
        // Level 0 is mended to level 1, so the expected file is built with that level. In the
        // other rows the level stays 5.
        EXPECT_TRUE(design.saved().bytes == build(false, row.level == 0 ? 1 : row.level).first.bytes)
            << design.verifyAll();
    }
}

TEST(SizeChanges, ThatTheCommandReadsStayWithTheirElementUntilItIsDone) {
    OpenDesign design(smallDesign());
    DesignFile& file = design.file();
    // In this mode the command that gathers the changes sees its own: the current element shows
    // its new size while the file still has the old one.
    SizeChanges gathered(file, SizeChanges::Reads::AsChanged);
    // 48 words to follow make (48 + 2) * 2 = 100 bytes, the size expected all through this test.
    ASSERT_TRUE(design.modify(4, lengthOf(48)));
    EXPECT_EQ(file.current.size(), 100u);
    ASSERT_TRUE(designFile_reloadFrom(file, 4).ok());
    EXPECT_EQ(file.current.size(), 100u) << "a new reading lost the change that waits";
    EXPECT_EQ(ElementContext(file.current).joinedPlan(), nullptr) << "a copy joins the changes of the current element";
    // A change that keeps the size joins the one that waits; both are found in the element after
    // apply.
    ASSERT_TRUE(design.modify(4, {.field = ModifyField::Level, .number = 9}));
    EXPECT_TRUE(gathered.endChangesOf(file.current).ok());
    EXPECT_EQ(file.current.size(), 100u) << "the element lost the change that waits";
    // The end as the file has it now, not the end of the 100 bytes in memory. The next element is
    // still at its old place, and a walk that used the new size would land inside or behind it.
    const u32 behind = file.current.storedEnd();
    ASSERT_TRUE(designFile_next(file).ok());
    EXPECT_EQ(file.current.offset(), behind) << "the walk did not go on through the file as it is";
    EXPECT_TRUE(design.saved().bytes == smallDesign().bytes) << "changed before apply";

    EXPECT_TRUE(gathered.apply().ok());
    OpenDesign check(design.saved());
    EXPECT_EQ(check.at(4).size(), 100u);
    EXPECT_EQ(check.at(4).level(), 9u);
    // Had the walk or the move gone wrong by some bytes, a new reading would hardly count the same
    // elements.
    EXPECT_EQ(check.elementCount(), OpenDesign(smallDesign()).elementCount());
}

// Bytes that a header round it could not count take nothing from the change that waits for an element already.
TEST(SizeChanges, OfAnElementWrittenAgainThatIsRefusedKeepItsChangeBefore) {
    const Design full = chainDesign(2519);  // 34 bytes short of the most that a header can count
    OpenDesign design(full);
    DesignFile& file = design.file();
    SizeChanges gathered(file, SizeChanges::Reads::AsChanged);
    EXPECT_TRUE(design.modify(6, lengthOf(24 + 8)));
    // The second request asks for 80 bytes over the original size, more than the 34 that are free.
    // The element has to keep the 16 that it was granted before.
    EXPECT_FALSE(design.modify(6, lengthOf(24 + 40)));
    EXPECT_TRUE(gathered.endChangesOf(file.current).ok());
    EXPECT_TRUE(design.modify(7, lengthOf(24 + 8)));
    EXPECT_TRUE(gathered.endChangesOf(file.current).ok());
    EXPECT_TRUE(gathered.apply().ok());

    OpenDesign check(design.saved());
    // 16 bytes for element 6 and 16 for element 7. The refused request has left no trace in the
    // chain's count.
    EXPECT_EQ(check.at(5).extent(), full.offsetOf(2525) - full.offsetOf(5) + 32);
    for (const auto& [number, words] : {std::pair{6u, 32u}, {7u, 32u}, {8u, 24u}}) {
        EXPECT_EQ(check.at(number).wordsToFollow(), words) << number;
    }
}

// An element that a command reading its own changes writes again is planned as if its last bytes were its only change:
// the headers that its first bytes closed, counted or opened are as they were before them. Each file has a nest that
// reaches past the ends of elements; each element is given one size and then another, and an element before it (the
// one just before, or the cell) or one behind it may change too. The same command writing the last bytes once is the
// measure.
TEST(SizeChanges, OfAnElementWrittenAgainComeToWhatItsLastBytesMakeAlone) {
    // Each entry is a header's number and the words added to its count. The bytes stay in place;
    // only the header's claim on them moves, by two bytes for each word.
    const std::vector<std::pair<u32, i32>> pokes[] = {
        {},
        {{9, 20}},           // the cell reaches 40 bytes into the line behind it
        {{6, 2}},            // the chain reaches 4 bytes into the cell
        {{11, 10}},          // the shape reaches past the end of the cell round it
        {{9, -10}, {6, 2}},  // the cell ends inside its last line, and the chain inside the cell
        {{9, -25}},          // the cell ends 12 bytes into its last line
    };
    for (size_t poke = 0; poke < std::size(pokes); ++poke) {
        Design damaged = smallDesign();
        for (const auto& [header, words] : pokes[poke]) {
            ul16& count = damaged.at<ComplexHeader>(header).wordsInDescription;
            // The sum is formed as a signed int, so that the negative entries work, and then cut
            // back to the 16 bits of the field.
            count = static_cast<u16>(count + words);
        }
        // Writes the element's bytes once, or with a change of its length first, between the changes of the others.
        const auto changed = [&damaged](u32 number, const std::vector<u8>& bytes, i32 first, u32 before, u32 behind) {
            OpenDesign design(damaged);
            DesignFile& file = design.file();
            SizeChanges gathered(file, SizeChanges::Reads::AsChanged);
            // Number 0 stands for no change. The change before has to be ended before the next
            // element is touched, as the command itself would do when it moves on.
            if (before != 0) {
                EXPECT_TRUE(design.modify(before, lengthOf(60)));
                EXPECT_TRUE(gathered.endChangesOf(file.current).ok());
            }
            if (first != 0) {
                EXPECT_TRUE(design.modify(number, lengthOf(first)));
            }
            // The element is made current once more, which in this mode brings back the change
            // that waits for it, if there was a first one.
            design.at(number);
            // The same last bytes go in on both ways, so any difference in the result comes from
            // the first change alone.
            EXPECT_TRUE(designFile_replaceCurrent(file, bytes).ok());
            EXPECT_TRUE(gathered.endChangesOf(file.current).ok());
            if (behind != 0) {
                EXPECT_TRUE(design.modify(behind, lengthOf(30)));
                EXPECT_TRUE(gathered.endChangesOf(file.current).ok());
            }
            EXPECT_TRUE(gathered.apply().ok());
            return design.saved().bytes;
        };
        // Everything between the elements that open the file and the marker, so each header,
        // component and simple element has its turn.
        for (u32 number = 4; number <= 14; ++number) {
            // The sizes cross on purpose of the cases: 14 to 18 and 14 to 60 grow again, 200 to 18
            // and 200 to 60 shrink again, that is from 404 bytes to 40 or 124.
            for (const i32 first : {14, 200}) {
                for (const i32 last : {18, 60}) {
                    // The bytes that the element has after both changes.
                    OpenDesign alone(damaged);
                    // No SizeChanges exists for this design, so both changes are carried out at
                    // once and the bytes are simply read off.
                    ASSERT_TRUE(alone.modify(number, lengthOf(first)) && alone.modify(number, lengthOf(last)));
                    const ByteView made = alone.file().current.bytes();
                    // The view points into the open design's current element, so the bytes are
                    // copied before they are used further.
                    const std::vector<u8> bytes(made.begin(), made.end());
                    for (const u32 before : {0u, number - 1, 9u}) {
                        for (const u32 behind : {0u, 14u}) {
                            // Element 3 is not one to resize, a change before must really lie
                            // before the element, and the element cannot be its own neighbour
                            // behind.
                            if (before == 3 || (before != 0 && before >= number) || behind == number) continue;
                            SCOPED_TRACE("file " + std::to_string(poke) + ", element " + std::to_string(number) +
                                         " to " + std::to_string(first) + " and " + std::to_string(last) +
                                         " words, before " + std::to_string(before) + ", behind " +
                                         std::to_string(behind));
                            // The second call passes 0 as the first length and so writes the last
                            // bytes once. That result is the measure for the first call.
                            EXPECT_TRUE(changed(number, bytes, first, before, behind) ==
                                        changed(number, bytes, 0, before, behind));
                        }
                    }
                }
            }
        }
    }
}

// An odd group loses a line at each of three depths: one before OUTER, one in INNER and one in
// OUTER behind INNER. Over 1500 odd groups that makes 4500 elements.
TEST(Remove, TakesManyElementsAndCorrectsTheirHeaders) {
    // Groups of a line and two nested cells with a line each. The two outer lines of every other group go.
    AscendingRows<1> numbers;
    const auto build = [&numbers](bool complete) {
        DesignBuilder builder(DesignKind::Design2d);
        for (i32 i = 0; i < 3000; ++i) {
            const Element line = builder.line(kFrom, {i, i});
            const auto addDoomed = [&] {
                if (i % 2 == 0) builder.add(line);
                // Numbers are recorded only while the complete file is built, and in ascending
                // order because the builder numbers elements as it adds them. The call that builds
                // the expected file adds nothing to the list.
                if (i % 2 != 0 && complete) numbers.push({builder.add(line)});
            };
            addDoomed();
            builder.open(builder.cell("OUTER"));
            builder.open(builder.cell("INNER"));
            builder.add(line);
            addDoomed();
            builder.close();
            addDoomed();
            builder.close();
        }
        return builder.finish();
    };
    const Design complete = build(true);
    // The marker is put in the list too, as its last entry. It has to survive: the check below
    // finds it as the current element.
    numbers.push({complete.markerNumber()});

    OpenDesign design(complete);
    EXPECT_TRUE(designFile_removeElements(design.file(), numbers).ok());
    EXPECT_TRUE(design.file().current.isEndOfDesign());
    EXPECT_TRUE(design.saved().bytes == build(false).bytes);
}

TEST(Remove, OfAHeaderLeavesItsComponentsToTheHeaderRoundIt) {
    OpenDesign design(smallDesign());
    // Only the header goes. Its first component moves up to number 11 and becomes current, and the
    // old 13 is now 12, directly in the cell at depth 1.
    EXPECT_TRUE(design.at(11).elemClass().remove(design.file().current).ok());
    EXPECT_EQ(design.file().current.type(), kLineType);
    EXPECT_EQ(design.verifyAll(), "");
    EXPECT_EQ(design.at(12).nestDepth(), 1u);
}

TEST(Remove, OfAnElementThatAHeaderReachesIntoCostsItNoComponent) {
    constexpr u32 kCell = 9, kBehindCell = 14;
    const auto without = [](const Design& design) {
        OpenDesign open(design);
        EXPECT_TRUE(designFile_removeElements(open.file(), {kBehindCell}).ok());
        return open.saved().bytes;
    };
    Design damaged = smallDesign();
    // One word more makes the cell reach two bytes into the line behind it. Removing that line
    // must take just those two bytes from the count, so the result equals that of the sound file.
    damaged.at<ComplexHeader>(kCell).wordsInDescription += 1;
    EXPECT_EQ(without(damaged), without(smallDesign()));
}

TEST(Edit, OfAnElementThatTheFileCutsOffStaysInsideTheFile) {
    Design cut = smallDesign();
    // 37 of the element's 60 bytes are left. The colour is byte 35, so it can still be changed,
    // but writing the full length would make the file longer.
    cut.bytes.resize(cut.offsetOf(14) + 37);
    OpenDesign design(cut);
    EXPECT_TRUE(design.modify(14, {.field = ModifyField::Colour, .number = 5}));
    EXPECT_EQ(design.saved().bytes.size(), cut.bytes.size());

    EXPECT_TRUE(design.at(14).elemClass().remove(design.file().current).ok());
    // Removing the rest of the element leaves a file that ends where it began, without a marker.
    cut.bytes.resize(cut.offsetOf(14));
    EXPECT_EQ(design.saved().bytes, cut.bytes);
}

TEST(Edit, NeverTouchesTheMarker) {
    OpenDesign design(smallDesign());
    ElementContext& marker = design.at(15);
    const ElemClass& eod = marker.elemClass();
    EXPECT_FALSE(eod.deleteElement(marker).ok());
    EXPECT_FALSE(eod.undelete(marker).ok());
    EXPECT_FALSE(eod.remove(marker).ok());
    EXPECT_FALSE(eod.resize(marker, 52).ok());
    EXPECT_FALSE(eod.fix(marker, {}));
    EXPECT_FALSE(design.modify(15, {.field = ModifyField::Element, .value = {.firstWord = 1}}));
    // Both calls have to fail, since one success would make the condition true. They act on the
    // element in memory, so the comparison of the saved file below covers them as well.
    EXPECT_FALSE(marker.setWordsToFollow(20) || marker.clearDeleted());
    EXPECT_EQ(design.saved().bytes, smallDesign().bytes);
}

TEST(Edit, DemarcatesOnlyAtTopLevelAndCanBeUndone) {
    OpenDesign design(smallDesign());
    // Element 7 is a component of the chain. A marker there would cut the chain in two, so it is
    // refused.
    design.at(7);
    EXPECT_EQ(keywordOf(designFile_demarcate(design.file())), "NESTEOD");

    // The marker overwrites the start of element 6, so its prefix has to be copied first. Nothing
    // else is changed, and putting the prefix back brings all 14 elements into view again.
    const ElementPrefix prefix = design.at(6).as<ElementPrefix>();
    EXPECT_TRUE(designFile_demarcate(design.file()).ok());
    EXPECT_EQ(design.elementCount(), 5u);
    EXPECT_TRUE(designFile_writePrefix(design.file(), prefix).ok());
    EXPECT_EQ(design.elementCount(), 14u);
    EXPECT_EQ(design.saved().bytes, smallDesign().bytes);
}

// ---- Deleting and undeleting ----

TEST(Delete, IsRefusedForComponentsAndLockedElements) {
    Design locked = smallDesign();
    locked.at<DisplayHeader>(6).appearance.classAndProperties |= property::kLocked;
    OpenDesign design(locked);
    // A lock refuses the chain itself, while the other two are refused for their place: 10 lies in
    // the cell, and 11 is a header but lies in it too.
    EXPECT_EQ(keywordOf(design.deleteElement(6)), "LOCKDEL");
    EXPECT_EQ(keywordOf(design.deleteElement(10)), "NESTDEL");
    EXPECT_EQ(keywordOf(design.deleteElement(11)), "NESTDEL");
    EXPECT_EQ(design.saved().bytes, locked.bytes);
}

TEST(Delete, AndUndeleteGiveBackTheSameBytes) {
    const auto damaged = [](auto inflict) {
        Design design = smallDesign();
        inflict(design);
        return design;
    };
    // Sets the cell's count of words. The right one is 138, so 0, 3 and 137 are too small and 2000
    // runs far past the marker.
    const auto described = [&](u16 words) {
        return damaged([=](Design& design) { design.at<ComplexHeader>(9).wordsInDescription = words; });
    };
    const auto textNode = [] {
        DesignBuilder builder(DesignKind::Design2d);
        builder.open(Element(kTextNodeType).sized(70).userLinkage(1, {1, 2, 3}).linkage(ul64{}));
        builder.close();
        return builder.finish();
    };
    const struct {
        const char* what;
        Design design;
        u32 number;
        // Deleting a complex element makes one deleted element of the header and its components:
        // 48 + 52 + 52 = 152 bytes for the chain. Where it cannot collapse, the size is that of
        // the header alone.
        u32 deletedSize;
    } cases[] = {
        {"a simple element", smallDesign(), 4, 52},
        {"a header with a pad", smallDesign(), 6, 152},
        {"a header with a linkage and an inner header", smallDesign(), 9, 314},
        {"a header with linkages and no components", textNode(), 4, 94},
        {"no words in description", described(0), 9, 100},
        {"fewer than the header has", described(3), 9, 100},
        {"too few", described(137), 9, 314},
        {"so many that they pass the marker", described(2000), 9, 374},
        {"a component without its complex bit", damaged([](Design& design) { design.at<u8>(7) = 3; }), 6, 152},
        {"a header whose length runs past its components",
         damaged([](Design& design) { design.at<ElementPrefix>(6).wordsToFollow = 80; }), 6, 164},
        {"the most that collapses", chainDesign(1259), 5, 65516},
        {"too large to collapse", chainDesign(1260), 5, 48},
        {"a header that undeleting could not tell from its components",
         damaged([](Design& design) { design.at<LinkageHeader>(9, 92).wordsToFollow = 5; }), 9, 100},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        OpenDesign design(row.design);
        const u32 count = design.elementCount();
        EXPECT_TRUE(design.deleteElement(row.number).ok());
        // With 2000 words the cell takes in the 60 bytes of the line behind it, 314 + 60 = 374,
        // and stops at the marker. With 1259 lines a chain has 48 + 1259 * 52 = 65516 bytes and
        // still collapses; one line more is too much.
        EXPECT_EQ(design.at(row.number).size(), row.deletedSize);
        EXPECT_EQ(design.verify(row.number).verdict, "IGELEM");

        // The file is opened anew, so undeleting can use nothing but the saved bytes and has to
        // find the header's old size in them.
        OpenDesign reopened(design.saved());
        EXPECT_TRUE(reopened.undelete(row.number).ok());
        EXPECT_EQ(reopened.elementCount(), count);
        // The comparison is with the design as given, damage included: undeleting gives back a
        // wrong count as it was and does not mend it.
        EXPECT_TRUE(reopened.saved().bytes == row.design.bytes);
    }
}

TEST(Delete, OfAComplexTooLargeToCollapseTakesAllItsComponents) {
    Design large = chainDesign(1260);
    // A lock on a component does not hold back the deletion of the whole. The lines before and
    // behind the chain mark the limits and have to stay.
    large.at<DisplayHeader>(700).appearance.classAndProperties |= property::kLocked;
    OpenDesign design(large);
    EXPECT_TRUE(design.deleteElement(5).ok());
    for (u32 number = 4; number < large.markerNumber(); ++number) {
        ASSERT_EQ(design.at(number).isDeleted(), number != 4 && number != large.markerNumber() - 1) << number;
    }
}

TEST(Undelete, IsRefusedWhenNoHeaderSizeLeadsToTheEnd) {
    const Design sound = smallDesign();
    for (const u32 broken : {10u, 13u}) {
        OpenDesign first(sound);
        EXPECT_TRUE(first.deleteElement(9).ok());
        // Collapsing moves no bytes, so the offsets of the sound file still lead to the former
        // components inside the deleted element.
        Design deleted{first.saved().bytes, sound.offsets};
        // One word too many in component 10 or 13 breaks the chain of lengths, so no size of the
        // header makes the components end exactly where the element ends.
        deleted.at<ElementPrefix>(broken).wordsToFollow += 1;

        OpenDesign design(deleted);
        EXPECT_EQ(keywordOf(design.undelete(9)), "NOTUNDEL");
        // A refused undelete may have tried out sizes in memory. Writing the current element shows
        // that it left the old bytes there.
        EXPECT_TRUE(designFile_writeCurrent(design.file().current).ok());
        EXPECT_EQ(design.saved().bytes, deleted.bytes);
    }
}

TEST(Marks, FindTheirElementsAfterOthersAreRenumbered) {
    OpenDesign design(smallDesign());
    const ElementMark swallowed = design.at(8).mark();
    const ElementMark nested = design.at(12).mark();
    const ElementMark last = design.at(14).mark();
    // Both changes disturb the marks: the first moves everything behind element 4 by 8 bytes, and
    // the second swallows 7 and 8, which lowers the later numbers by two. Thus 14 becomes 12, 12
    // becomes 10, and the mark of 8 has no element left.
    EXPECT_TRUE(design.modify(4, lengthOf(28)));
    EXPECT_TRUE(design.deleteElement(6).ok());

    DesignFile& file = design.file();
    EXPECT_EQ(keywordOf(designFile_positionAtMark(file, swallowed)), "NOTFOUND");
    EXPECT_TRUE(designFile_positionAtMark(file, last).ok());
    EXPECT_EQ(file.current.number(), 12u);
    EXPECT_TRUE(designFile_positionAtMark(file, nested).ok());
    EXPECT_EQ(file.current.number(), 10u);
    EXPECT_EQ(file.current.nestDepth(), 2u);
}

TEST(CellTable, FollowsEveryChange) {
    DesignBuilder builder(DesignKind::Library2d);
    for (const char* name : {"A", "B", "A", "C"}) {
        // The library's header is element 1, so the cells are 2, 4, 6 and 8, each followed by its
        // line. The name A occurs twice, at offsets 50 and 294.
        builder.open(builder.libraryCell(name));
        builder.add(builder.line(kFrom, kTo));
        builder.close();
    }
    OpenDesign design(builder.finish());  // cells of 122 bytes from offset 50
    const auto offsets = [&design] {
        std::string text;
        // The names are looked up in lower case although the cells have upper case names.
        for (const char* name : {"a", "b", "c"}) {
            const CellRecord* record = designFile_findCell(design.file(), CellName(name));
            text += record ? text_format("%d ", record->offset) : "- ";
        }
        return text;
    };
    EXPECT_EQ(offsets(), "50 172 416 ");
    EXPECT_TRUE(design.deleteElement(2).ok());
    // With the first A deleted, the second one answers to the name. Undeleting the first gives it
    // the name back, as the earlier definition wins.
    EXPECT_EQ(offsets(), "294 172 416 ");
    EXPECT_TRUE(design.undelete(2).ok());
    EXPECT_EQ(offsets(), "50 172 416 ");
    EXPECT_TRUE(design.modify(3, lengthOf(28)));
    // The line in the first cell grows by 4 words, so every later cell moves by 8 bytes while the
    // first stays at 50.
    EXPECT_EQ(offsets(), "50 180 424 ");
    EXPECT_TRUE(designFile_removeElements(design.file(), {4u, 5u}).ok());
    // Without B and its line, C moves back by 122 bytes, from 424 to 302.
    EXPECT_EQ(offsets(), "50 - 302 ");

    const ElementPrefix prefix = design.at(4).as<ElementPrefix>();
    EXPECT_TRUE(designFile_demarcate(design.file()).ok());
    // Element 4 is now the second A. The marker on it hides that cell and C behind it, but the
    // first A is still found.
    EXPECT_EQ(offsets(), "50 - - ");
    EXPECT_TRUE(designFile_writePrefix(design.file(), prefix).ok());
    EXPECT_EQ(offsets(), "50 - 302 ");
}

// ---- Modifying ----

TEST(Modify, ChangesItsFieldAloneOrNothing) {
    using enum ModifyField;
    using Bytes = std::vector<std::pair<size_t, u8>>;
    // Each row is tried on the tagged line. Words are counted from 1, so word 26 of the element is
    // bytes 50 and 51, and word 27 would lie in the linkage; word 3 of the linkage is byte 52 + 4
    // = 56. Long numbers store their high word first, so the low byte of the high y is byte 22.
    const struct {
        Modification change;
        Bytes changed;  // none: refused
    } cases[] = {
        {{Level, 63}, {{0, 63}}},
        {{Level, 64}},
        {{Level, -1}},
        {{Class, 15}, {{32, 15}}},
        {{Class, 16}},
        {{Colour, 255}, {{35, 255}}},
        {{Colour, 300}},
        {{Style, 7}, {{34, 7}}},
        {{Style, 8}},
        {{Weight, 31}, {{34, 0xF8}}},
        {{Weight, 32}},
        {{Group, 65535}, {{28, 0xFF}, {29, 0xFF}}},
        {{Group, 65536}},
        {{YHigh, 81}, {{22, 81}}},
        {{XLow, -49}, {{6, 0xCF}}},
        {{.field = Properties, .properties = {property::kLocked, property::kAttributes}}, {{33, 0x01}}},
        {{.field = Status, .status = {.deleted = true, .complex = true}}, {{0, 0x86}, {1, 0x83}}},
        {{.field = ModifyField::Element, .value = {.firstWord = 26, .integer = 0x0102}}, {{50, 2}, {51, 1}}},
        {{.field = ModifyField::Element, .value = {.firstWord = 27}}},
        {{.field = AttributeLinkage, .value = {.firstWord = 3, .integer = 99}}, {{56, 99}}},
        {{.field = AttributeLinkage, .value = {.firstWord = 5}}},
        {{Length, 767}},
        {{Length, -2}},
        {{Font, 1}},
    };
    for (const auto& row : cases) {
        // The distance from the start of the array is the row's index, which names the row in a
        // failure.
        SCOPED_TRACE(&row - cases);
        Design expected = smallDesign();
        OpenDesign design(expected);
        for (const auto& [offset, byte] : row.changed) expected.at<u8>(14, offset) = byte;
        // A row without bytes is one that must be refused; its expected file is the unchanged
        // design.
        EXPECT_EQ(design.modify(14, row.change), !row.changed.empty());
        // Written after refusals as well, so a field that was changed in memory before the refusal
        // would show up in the file.
        EXPECT_TRUE(designFile_writeCurrent(design.file().current).ok());
        EXPECT_EQ(design.saved().bytes, expected.bytes);
    }
}

TEST(Modify, OfWordZeroIsABadIndex) {
    OpenDesign design(smallDesign());
    // Words are numbered from 1, so 0 names none. It gets the same message as an index past the
    // end.
    EXPECT_FALSE(design.modify(4, {.field = ModifyField::Element, .value = {.firstWord = 0}}));
    EXPECT_EQ(design.takeOutput(), "DGN-W-BADIDX: index too large for element 4\n");
}

}  // namespace
}  // namespace qrx::test
