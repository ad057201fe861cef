/*
 * Checks the format look-ups, the VAX double encoding and the reordering of bytes against fixed
 * expected values.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "datafmt/data_format.h"
#include "datafmt/reorder.h"
#include "datafmt/vax_double.h"

namespace qrx::test {
namespace {

TEST(DataFormat, LookUpsAnswerTheFirstRowOrADefault) {
    EXPECT_EQ(dataFmt_idOf("vaxData"), DataFormatId::Vax);
    // Not a name in the table, so the default comes back.
    EXPECT_EQ(dataFmt_idOf("VAX"), DataFormatId::Native);
    EXPECT_EQ(dataFmt_nameOf(DataFormatId::Native), "winNT");
    EXPECT_EQ(dataFmt_nameOf(DataFormatId{8}), "not recognized");
    EXPECT_EQ(dataFmt_propsOf(DataFormatId{8}), nullptr);
}

TEST(VaxDouble, HasItsBytesAndItsRange) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // The range ends at both sides: 2^-128 is kept while half of it becomes 0, and from 2^127 on
    // the value sticks at the largest pattern with its sign. Negative zero loses its sign.
    const std::pair<double, u64> cases[] = {
        {1.0, 0x4080000000000000},
        {-0.1, 0xBECCCCCCCCCCCCD0},
        {-0.0, 0},
        {0x1p-128, 0x0080000000000000},
        {-0x1p-129, 0},
        {0x1p126, 0x7F80000000000000},
        {0x1p127, 0x7FFFFFFFFFFFFFFF},
        {-kInfinity, 0xFFFFFFFFFFFFFFFF},
    };
    for (const auto& [value, bits] : cases) EXPECT_EQ(std::bit_cast<um64>(VaxDouble(value)).get(), bits) << value;
    for (const double value : {0.0, 1.0, -0.1, 0x1p-128, 1.7e38}) EXPECT_EQ(VaxDouble(value).get(), value);
    // The 16-bit word 0x4080 comes first, low byte first. The length is given because the bytes
    // contain nulls.
    EXPECT_EQ(ByteView(bytesOf(VaxDouble(1.0))).chars(), std::string_view("\x80\x40\0\0\0\0\0\0", 8));
}

TEST(Reorder, WorksOnWholeItemsInPlace) {
    // The x is a ninth byte that fills no item, so each function must leave it in place.
    const std::pair<void (*)(MutableByteView, ByteView), const char*> cases[] = {
        {dataFmt_swap16, "10325476x"},
        {dataFmt_swap32, "32107654x"},
        {dataFmt_copySwapLongHalves, "23016745x"},
        {dataFmt_copySwapLongBytePairs, "10325476x"},
        {dataFmt_copyReverseDoubles, "76543210x"},
    };
    for (const auto& [reorder, expected] : cases) {
        ByteBuffer items;
        items.appendBytes(bytesOfText("01234567x"));
        // Source and target are the same bytes, so no function may read what it has already
        // overwritten.
        reorder(items.mutableView(), items.view());
        EXPECT_EQ(items.view().chars(), expected);
    }

    // The first element is the low half: 0x80008001 shifted left loses its top bit and gives
    // 0x00010002.
    std::array<u16, 2> number{0x8001, 0x8000};
    dataFmt_shiftLeft1(number);
    EXPECT_EQ(number, (std::array<u16, 2>{2, 1}));
    dataFmt_shiftRight1(number);
    EXPECT_EQ(number, (std::array<u16, 2>{0x8001, 0}));
}

}  // namespace
}  // namespace qrx::test
