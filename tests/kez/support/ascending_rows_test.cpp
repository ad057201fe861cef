/*
 * Checks that AscendingRows gives back the rows pushed into it, also where a number falls or
 * leaps, and that small steps cost one byte each. Rows go in by push and come out in the same
 * order through a Reader, whose next returns false at the end.
 */
#include "kez/support/ascending_rows.h"

#include <vector>

#include <gtest/gtest.h>

namespace qrx::kez {
namespace {

// Distances on both sides of each byte boundary, a repeated number, the largest one, and a step back down.
TEST(AscendingRows, EveryRowReadsBackAsItWasAdded) {
    // The first number steps by 128 and 16384, the second by 127 and 16383: both sides of what 7
    // and 14 bits hold.
    const std::vector<AscendingRows<2>::Row> rows = {
        {1, 0},
        {2, 127},
        {2, 128},
        {130, 16511},
        {16514, 16512},
        {2113667, 0x7FFFFFFF},
        {2113668, 0xFFFFFFFF},
        {0xFFFFFFFF, 0xFFFFFFFF},
        {5, 3},
    };
    AscendingRows<2> list;
    for (const auto& row : rows) list.push(row);
    EXPECT_EQ(list.size(), rows.size());
    EXPECT_EQ(list.back(), rows.back());

    std::vector<AscendingRows<2>::Row> read;
    AscendingRows<2>::Reader reader(list);
    for (AscendingRows<2>::Row row; reader.next(row);) read.push_back(row);
    EXPECT_EQ(read, rows);
}

TEST(AscendingRows, ANumberThatGrowsByLittleTakesAByte) {
    AscendingRows<1> list;
    EXPECT_TRUE(list.empty());
    for (u32 number = 1; number <= 1000; ++number) list.push({number * 3});
    AscendingRows<1>::Reader reader(list);
    u32 expected = 0;
    for (AscendingRows<1>::Row row; reader.next(row);) EXPECT_EQ(row[0], expected += 3);
    // Without this, a reader that gave no row at all would pass the loop.
    EXPECT_EQ(expected, 3000u);
    EXPECT_EQ(list.bytes(), 1000u);
}

TEST(AscendingRows, ReadBackOverManyChunks) {
    AscendingRows<2> list;
    std::vector<AscendingRows<2>::Row> rows;
    // Every ninth second number leaps up and the next falls back; from i = 61362 the product i *
    // 70000 wraps in u32.
    for (u32 i = 0; i < 100000; ++i) rows.push_back({i * 3, i * (i % 9 == 0 ? 70000 : 5)});
    for (const AscendingRows<2>::Row& row : rows) list.push(row);
    std::vector<AscendingRows<2>::Row> read;
    AscendingRows<2>::Reader reader(list);
    for (AscendingRows<2>::Row row; reader.next(row);) read.push_back(row);
    EXPECT_EQ(read, rows);
    EXPECT_GT(list.bytes(), 64u * 1024 * 4);
}

}  // namespace
}  // namespace qrx::kez
