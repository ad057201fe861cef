/*
 * Checks the small encodings against values worked out by hand: bit vectors and their printed
 * runs, Rad50 words, swapped byte pairs, and texts stored as bytes or 16-bit units. The wide text
 * cases go both ways, since what wideText_encode writes must come back from wideText_decode.
 */
#include <gtest/gtest.h>

#include "kez/support/bit_vec.h"
#include "kez/support/rad50.h"
#include "kez/support/wide_text.h"

namespace qrx::kez {
namespace {

using Bytes = std::vector<u8>;

TEST(BitVectors, ListsRunsWithinTheRangeAskedFor) {
    // Bit 64 lies past the end and is dropped, and the range to 1000 ends at bit 63.
    auto bits = bitVec_of<64>({1, 2, 5, 6, 7, 9, 64});
    bitVec_setRange(bits, 30, 1000);
    bitVec_clear(bits, 33);
    EXPECT_EQ(bitVec_format(bits, 0, 64), "1,2,5-7,9,30-32,34-63");
    // The 5 is a count here: bits 2 to 6, of which 2, 5 and 6 are set, each printed one higher.
    // For bitVec_count and bitVec_findSet the last argument is the last bit itself, so 2 to 30
    // counts bit 30, and 6 to 5 is empty.
    EXPECT_EQ(bitVec_format(bits, 2, 5, 1), "3,6,7");
    EXPECT_EQ(bitVec_format(bits, 0, 0), "");
    EXPECT_EQ(bitVec_count(bits, 2, 30), 6u);
    EXPECT_EQ(bitVec_findSet(bits, 6, 5), std::nullopt);
    EXPECT_FALSE(bitVec_test(bits, 64));
}

TEST(Rad50, PacksAndUnpacks) {
    // 1 * 1600 + 2 * 40 + 3 = 1683.
    EXPECT_EQ(rad50_pack("ABC"), std::vector<u16>{1683});
    EXPECT_EQ(rad50_unpack(rad50_pack("a-b\t$\xE9_9")), "A.B $ _9 ");
    // 63999 is 39 in each of the three places. From 64000 on the first place would be 40, which
    // has no character and reads as '?'; the rest still decodes: 65535 - 64000 = 38 * 40 + 15,
    // "8O".
    EXPECT_EQ(rad50_unpack(std::vector<u16>{0, 63999, 64000, 65535}), "   999?  ?8O");
}

TEST(BytePairs, AnOddLastByteStays) {
    Bytes bytes{1, 2, 3, 4, 5};
    bytes_swapPairs(bytes);
    EXPECT_EQ(bytes, (Bytes{2, 1, 4, 3, 5}));
}

TEST(WideTexts, DecodesEveryStoredForm) {
    const struct {
        Bytes stored;
        int kind;
        WideText text;
    } cases[] = {
        {{}, 0, u""},
        {{'a', 0xE9, 0, 'x'}, 0, u"a\u00E9"},
        {{0xFF, 0xFE, 1, 0, 'a', 'b'}, 1, u"\uFEFFab"},
        {{0xFE, 0xFD, 0x3A, 0x26, 'x'}, 2, u"\u263A"},
        {{0xFF, 0xFE, 'a', 0, 0, 0, 'x', 0}, 3, u"\uFEFFa"},
        {{0xFF, 0xFE, 1}, 3, u"\uFEFF"},
        {{0xFE, 0xFF, 0, 1, 'a'}, 5, u"\uFEFFa"},
        {{0xFD, 0xFF, 0x26, 0x3A}, 6, u"\u263A"},
        {{0xFE, 0xFF, 0x26, 0x3A}, 7, u"\uFEFF\u263A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(wideText_kind(c.stored)), c.kind);
        EXPECT_EQ(wideText_decode(c.stored), c.text) << c.kind;
        // A leading mark that stays in the text counts as a character, so a limit of one gives the
        // mark alone.
        EXPECT_EQ(wideText_decode(c.stored, 1), c.text.substr(0, 1)) << c.kind;
    }
}

TEST(WideTexts, EncodesTheShortestFormThatReadsBack) {
    // One byte a character is shortest, but not where the bytes would read as something else: FF
    // FE stored plainly would be a mark, and a 1 after a mark would announce single bytes. Such
    // texts go in 16-bit units behind FE FD.
    const std::pair<WideText, Bytes> cases[] = {
        {u"abc", {'a', 'b', 'c'}},
        {u"\u263A", {0xFE, 0xFD, 0x3A, 0x26}},
        {u"\uFEFFab", {0xFF, 0xFE, 1, 0, 'a', 'b'}},
        {u"\uFEFF\u263A", {0xFF, 0xFE, 0x3A, 0x26}},
        {u"\uFDFE", {0xFE, 0xFD, 0xFE, 0xFD}},
        {u"\u00FF\u00FE", {0xFE, 0xFD, 0xFF, 0, 0xFE, 0}},
        {u"\uFEFF\1\u263A", {0xFE, 0xFD, 0xFF, 0xFE, 1, 0, 0x3A, 0x26}},
    };
    for (const auto& [text, stored] : cases) {
        EXPECT_EQ(wideText_encode(text), stored);
        EXPECT_EQ(wideText_decode(stored), text);
    }
}

TEST(WideTexts, AStoredTextIsCopiedInWholeCharactersAndTerminated) {
    const struct {
        Bytes stored;
        size_t size, limit;
        Bytes copy;
    } cases[] = {
        {{'a', 'b', 0, 'x'}, 3, 99, {'a', 'b', 0}},
        {{0xFF, 0xFE, 1, 0, 'a', 'b'}, 7, 6, {0xFF, 0xFE, 1, 0, 'a', 0}},
        {{0xFE, 0xFF, 0, 'a', 0, 'b', 'x'}, 8, 7, {0xFE, 0xFF, 0, 'a', 0, 0}},
        {{0xFE, 0xFD, 'a', 0}, 6, 3, {}},
        {{}, 1, 99, {0}},
    };
    // The size counts a terminator even where none is stored: one byte for byte texts, two for
    // 16-bit units. A copy cut to 7 bytes holds 6, as half a unit is no use, and a limit of 3
    // cannot hold lead and terminator, so nothing is copied.
    for (const auto& c : cases) {
        EXPECT_EQ(wideText_storedSize(c.stored), c.size);
        EXPECT_EQ(wideText_copyStored(c.stored, c.limit), c.copy);
    }
}

TEST(WideTexts, NativeTextsAreMeasuredComparedAndRead) {
    const std::u16string_view field(u"a\u263A\0x", 4);
    EXPECT_EQ(wideText_copy(field), u"a\u263A");
    EXPECT_EQ(wideText_byteSize(field), 6u);
    EXPECT_EQ(wideText_narrowSize({"ab\0x", 4}), 3u);

    EXPECT_EQ(wideText_compare(u"a", u"a\u263A"), -1);
    EXPECT_EQ(wideText_compare(u"_", u"Z"), 1);
    // The order turns round because letters are compared as small ones: '_' lies after 'Z' but
    // before 'z'. The accented pair below stays unequal, as its case is not folded.
    EXPECT_EQ(wideText_compareNoCase(u"_", u"Z"), -1);
    EXPECT_EQ(wideText_compareNoCase(u"aB", u"Ab"), 0);
    EXPECT_EQ(wideText_compareNoCase(u"\u00E9", u"\u00C9"), 1);

    EXPECT_EQ(wideText_trimTrailingBlanks(u" a  "), u" a");
    // U+0133 has the low byte of '3', so a digit test on that byte alone would read on. The number
    // below is 2^32, one more than u32 holds.
    EXPECT_EQ(wideText_leadingNumber(u"012\u0133"), 12u);
    EXPECT_EQ(wideText_leadingNumber(u"4294967296"), std::nullopt);
}

}  // namespace
}  // namespace qrx::kez
