/*
 * Checks the fixed byte orders of the stored integers, and that views and readers refuse whatever
 * would pass their end.
 */
#include "tools/bytes.h"

#include <gtest/gtest.h>

namespace qrx::test {
namespace {

TEST(Bytes, IntegersAreStoredInTheirOwnOrder) {
    ByteBuffer buffer;
    buffer.append(ul32(fourCC("abcd")));
    buffer.append(ub32(fourCC("abcd")));
    // The mixed order puts the high half first, but each half low byte first: "abcd" becomes
    // "badc".
    buffer.append(um32(fourCC("abcd")));
    buffer.append(il16(-2));
    EXPECT_EQ(buffer.view().chars(), "dcbaabcdbadc\xFE\xFF");
    EXPECT_EQ(buffer.view().read<um32>(8)->get(), fourCC("abcd"));
    EXPECT_EQ(buffer.view().read<il16>(12)->get(), -2);
}

TEST(Bytes, NothingReachesOutsideAView) {
    const ByteView view = bytesOfText(std::string_view("ab\0cdef", 7));
    constexpr u64 kHuge = ~u64{0};
    EXPECT_TRUE(view.slice(7, 0));
    EXPECT_FALSE(view.slice(8, 0));
    EXPECT_FALSE(view.slice(1, kHuge));
    EXPECT_FALSE(view.read<ul32>(4));
    EXPECT_FALSE(view.at<ul16>(kHuge));
    // That many records of four bytes make 2^64 bytes, which wraps to 0, so a check on the plain
    // product would let them through.
    EXPECT_FALSE(view.records<ul32>(0, kHuge / 4 + 1));
    EXPECT_EQ(view.records<ul16>(1, 3)->size(), 3U);
    EXPECT_EQ(view.clip(5, 100).chars(), "ef");
    EXPECT_EQ(view.text(0), "ab");
    EXPECT_FALSE(view.text(3));

    ByteReader reader(view);
    EXPECT_EQ(reader.text(), "ab");
    // Four bytes are left after the text. The refused take must not move the reader, or the next
    // read would miss "cdef".
    EXPECT_FALSE(reader.take(5));
    EXPECT_EQ(reader.read<ub32>()->get(), fourCC("cdef"));
    EXPECT_TRUE(reader.atEnd());
}

}  // namespace
}  // namespace qrx::test
