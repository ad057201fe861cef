/*
 * Checks how values are laid out in a design file's 16-bit words, and how a value specification is
 * written into a region and found there again. Expected results are spelled out as bytes, which
 * pins down word order as well as byte order.
 */
#include "kez/elements/dgn_word.h"

#include <gtest/gtest.h>

#include "kez/elements/value_spec.h"

namespace qrx::kez {
namespace {

using Bytes = std::vector<u8>;

Bytes stored(const auto& record) { return {bytesOf(record).begin(), bytesOf(record).end()}; }

// A long is kept high word first, each word low byte first: 0x12345678 becomes 0x1234, 0x5678. A
// range value also has its sign bit flipped, so -1 is kept as 0x7FFFFFFF. Angles count 360000 to
// the degree.
TEST(DgnWord, ValuesAreStoredInTheirForms) {
    EXPECT_EQ(stored(DgnLong(0x12345678)), (Bytes{0x34, 0x12, 0x78, 0x56}));
    EXPECT_EQ(stored(DgnRangeValue(-1)), (Bytes{0xFF, 0x7F, 0xFF, 0xFF}));
    EXPECT_EQ(stored(DgnMask64(0b111)), (Bytes{0x03, 0, 0, 0, 0, 0, 0, 0x80}));
    EXPECT_EQ(dgnWord_getAngle(32400000), 90.0);
}

// The name alone decides; device and extension without it give nothing. Rad-50 text comes back in
// capitals and cut to its field, "dgnx" as DGN.
TEST(DgnWord, FileSpecificationIsEmptyWithoutItsFirstWord) {
    DgnFileSpec spec{.group = 1, .member = 2};
    dgnWord_putRad50Text(spec.extension, "dgnx");
    dgnWord_putRad50Text(spec.device, "SYS");
    EXPECT_EQ(dgnWord_getFileSpec(spec), "");
    dgnWord_putRad50Text(spec.name, "ABCD");
    EXPECT_EQ(dgnWord_getFileSpec(spec), "SYS:[1,2]ABCD.DGN");
}

// A point is a gap only if all its coordinates are kMinCoordinate, so the corner with z = 0 still
// counts. A 2d range takes its z from the second argument.
TEST(DgnWord, RangesSkipGaps) {
    const DgnPoint2d points[] = {{5, -7}, {kMinCoordinate, kMinCoordinate}, {-3, 9}};
    EXPECT_EQ(dgnWord_rangeOfPoints2d(points, {{0, 0, 1}, {0, 0, 2}}), (Range{{-3, -7, 1}, {5, 9, 2}}));

    const DgnPoint3d gap[] = {{kMinCoordinate, kMinCoordinate, kMinCoordinate}};
    EXPECT_EQ(dgnWord_rangeOfPoints3d(gap), kEmptyRange);
    const DgnPoint3d corner[] = {{kMinCoordinate, kMinCoordinate, 0}};
    EXPECT_EQ(dgnWord_rangeOfPoints3d(corner).high[kZ], 0);
}

// The region has four words, counted from 1. Word 0x80000001 must be refused although its byte
// offset, 2 * 0x80000000, wraps to 0 in 32 bits.
TEST(ValueSpec, IsStoredWholeOrNotAtAllAndThenFound) {
    using enum ValuePart;
    const struct {
        ValueSpec spec;
        StoreResult result;
        // The default is the untouched region expected of each row that stores nothing.
        Bytes region = Bytes(8);
    } cases[] = {
        {{.firstWord = 4, .integer = -1}, StoreResult::Stored, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF}},
        {{.part = High, .firstWord = 1, .integer = 0x1AB}, StoreResult::Stored, {0, 0xAB, 0, 0, 0, 0, 0, 0}},
        {{.part = Low, .firstWord = 2, .integer = 0xAB}, StoreResult::Stored, {0, 0, 0xAB, 0, 0, 0, 0, 0}},
        {{.part = Swap, .firstWord = 3, .integer = 0x01020304}, StoreResult::Stored, {0, 0, 0, 0, 2, 1, 4, 3}},
        {{.part = Long, .firstWord = 3, .integer = 0x01020304}, StoreResult::Stored, {0, 0, 0, 0, 4, 3, 2, 1}},
        {{.firstWord = 1, .kind = ValueKind::Floating, .floating = 1},
         StoreResult::Stored,
         {0x80, 0x40, 0, 0, 0, 0, 0, 0}},
        {{.firstWord = 2, .kind = ValueKind::Rad50, .rad50 = {0x0102, 3}},
         StoreResult::Stored,
         {0, 0, 2, 1, 3, 0, 0, 0}},
        {{.firstWord = 1, .kind = ValueKind::Text, .text = "a"}, StoreResult::NothingToStore},
        {{.firstWord = 0}, StoreResult::Outside},
        {{.firstWord = 5}, StoreResult::Outside},
        {{.firstWord = 0x80000001}, StoreResult::Outside},
        {{.part = Long, .firstWord = 4}, StoreResult::Outside},
        {{.firstWord = 2, .kind = ValueKind::Floating}, StoreResult::Outside},
        {{.firstWord = 4, .kind = ValueKind::Rad50, .rad50 = {0, 0}}, StoreResult::Outside},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        Bytes region(8);
        // Holds only because a row that can be stored has a value other than zero.
        EXPECT_FALSE(dgnWord_testValue(region, row.spec));
        EXPECT_EQ(dgnWord_storeValue(region, row.spec), row.result);
        EXPECT_EQ(region, row.region);
        EXPECT_EQ(dgnWord_testValue(region, row.spec), row.result == StoreResult::Stored);
    }
}

}  // namespace
}  // namespace qrx::kez
