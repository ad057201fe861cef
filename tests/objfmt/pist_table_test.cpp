/*
 * Writes a small hash table as an image, checks its words one by one, and opens the image for
 * look-ups before damaging it.
 */
#include "objfmt/pist_table.h"

#include <gtest/gtest.h>

namespace qrx::test {
namespace {

TEST(PistTable, AnImageServesLookUpsUnlessItIsDamaged) {
    PistTable table = pistUtil_create(2);
    for (u32 word = 1; const char* name : {"a", "c", "b"}) pistUtil_addEntry(table, name).entry.userWord = word++;
    EXPECT_FALSE(pistUtil_addEntry(table, "a").isNew);

    ByteBuffer image;
    pistUtil_write(table, image);
    ASSERT_EQ(image.size(), 72U + 2 * 4 + 3 * 16 + 6);
    const auto words = image.view().records<il32>();
    // The offsets follow from the sizes: 72 + 8 = 80 for the entries and 80 + 48 = 128 for the
    // names, which end at 134. The chain heads at byte 72 are 2 (b) and 1 (c, whose next is 0, a);
    // -1 ends a chain.
    EXPECT_EQ(std::vector<i32>(words.begin(), words.begin() + 8), (std::vector{0x50533130, 72, 2, 8, 80, 48, 128, 6}));
    EXPECT_EQ(std::vector<i32>(words.begin() + 18, words.begin() + 32),
              (std::vector{2, 1, /* a */ 0, -1, 0, 1, /* c */ 2, 0, 0, 2, /* b */ 4, -1, 0, 3}));

    std::optional<PistTable> opened = pistUtil_openImage(image.view());
    ASSERT_TRUE(opened);
    EXPECT_EQ(pistUtil_find(*opened, "a")->userWord, 1U);
    EXPECT_EQ(pistUtil_find(*opened, "e"), nullptr);

    EXPECT_FALSE(pistUtil_openImage(image.view().clip(0, image.size() - 1)));
    image.mutableView().at<PistEntry>(80)->next = 1;  // a and c now lead to each other
    EXPECT_FALSE(pistUtil_openImage(image.view()));
}

}  // namespace
}  // namespace qrx::test
