/*
 * Checks character sets in which a character may take two bytes, mostly on a byte pair whose
 * second half looks like the letter a. The fixture writes the tables as a file would hold them and
 * builds one set from them, which the tests of classes, searching and code conversion share. Other
 * tests build sets from shortened tables or load them from the host's resource file. Throughout,
 * positions and limits must never fall between the two bytes of a pair.
 */
#include "platform/standard_input.h"
#include "rsc/library_fixture.h"
#include "rsc/mbcs_text.h"

namespace qrx::test {
namespace {

using namespace std::string_literals;

// A double-byte character whose second byte, taken alone, is the letter a.
const std::string kPair = "\x83\x61";

class CharSets : public RscTest {
protected:
    // A pair starts with a byte in 0x81 to 0x9F or 0xE0 to 0xEF and goes on with one in 0x40 to
    // 0xFC, so 0x83 0x61 is one. The second word switches the set on.
    static std::string tables(i64 enabled = 1) {
        return words({0, enabled, 0, 0, 0, 0, 1, 2}) + words({2, 0x81, 0x9F, 0xE0, 0xEF}) + words({1, 0x40, 0xFC});
    }

    // Only the digits have members: "#" and the pair, and 0 to 9 without 5.
    static std::string classes() {
        const std::string empty = words({0, 0, 0});
        // The digits are the fourth of ten classes. The 4 counts the bytes of the member text, 1 +
        // 2 and a closing zero; then come one range to include and one to leave out.
        std::string all = empty + empty + empty + words({4}) + "#" + kPair + "\0"s + words({1, '0', '9', 1, '5', '5'});
        for (int index = 4; index < 10; ++index) all += empty;
        return all;
    }

    const CharSet set_ = *mbcs_buildTables(bytesOfText(tables() + classes()));
};

TEST_F(CharSets, ComeFromTheHostsFile) {
    // Before QV names a folder there is no file to load from. The later success must also leave no
    // handle open.
    EXPECT_FALSE(mbcs_init());
    writeFile("host/keep", "");
    const RscFileHandle file = create("host/quorvant.rsc");
    put(file, kCharSetId, tables(), {}, kCharSetType);
    close(file);
    const ScopedVariable home("QV", "host");
    EXPECT_TRUE(mbcs_init().value().isMultiByte());
    EXPECT_EQ(rsc_getStatistics().handlesInUse, 0u);
}

TEST_F(CharSets, AreReadInsideTheirSize) {
    const std::string whole = tables() + classes();
    for (size_t length = 0; length < whole.size(); ++length) {
        // The classes may be absent altogether but not in part, so the only accepted cut is right
        // after the first tables.
        EXPECT_EQ(mbcs_buildTables(bytesOfText(whole.substr(0, length))).has_value(), length == tables().size())
            << length;
    }
    // In a set that is switched off, what follows the tables is not held against it, and 0x83 is
    // no part of a pair.
    EXPECT_FALSE(mbcs_isCharByte(mbcs_buildTables(bytesOfText(tables(0) + "junk")).value(), 0x83, 0));
}

TEST_F(CharSets, Classes) {
    for (const auto& [code, isDigit] :
         {std::pair<u32, bool>{'#', true}, {0x8361, true}, {'a', false}, {'9', true}, {'5', false}, {0, false}}) {
        EXPECT_EQ(mbcs_isDigit(set_, code), isDigit) << code;
        // No other class has members, so being printable can only come from being a digit here.
        EXPECT_EQ(mbcs_isPrint(set_, code), isDigit) << code;
        EXPECT_FALSE(mbcs_isAlpha(set_, code)) << code;
    }
}

TEST_F(CharSets, TextsAreNeverSplitInsideACharacter) {
    const std::string text = kPair + "a" + kPair + "b";
    EXPECT_EQ(mbcs_strlen(set_, text), 4u);
    EXPECT_EQ(mbcs_strlen(CharSet(), text), 6u);
    EXPECT_EQ(mbcs_skipChars(set_, text, 3), "b");
    EXPECT_EQ(mbcs_toUpper(set_, text), kPair + "A" + kPair + "B");
    // Results are byte offsets: the first a that is a character stands at 2, after the pair. A
    // plain byte search would stop at 1, and one from the end at 4.
    EXPECT_EQ(mbcs_strchr(set_, text, 'a'), 2u);
    EXPECT_EQ(mbcs_strrchr(set_, text, 'a'), 2u);
    EXPECT_EQ(mbcs_strrchr(set_, text, 0x8361), 3u);
    EXPECT_EQ(mbcs_strchr(set_, text, 0), 6u);
    EXPECT_EQ(mbcs_strspn(set_, text, kPair), 2u);
    EXPECT_EQ(mbcs_strpbrk(set_, kPair, "a"), std::nullopt);
    // Case is not folded inside a pair, so 0x61 and 0x41 differ as second bytes.
    EXPECT_NE(mbcs_stricmp(set_, kPair, "\x83\x41"), 0);
    // The comparison ends after 255 characters, so the x and y that follow do not count.
    EXPECT_EQ(mbcs_stricmp(set_, std::string(255, 'a') + "x", std::string(255, 'A') + "y"), 0);

    std::string_view rest = text;
    // Skips the leading pair, returns "a" and uses up the pair behind it, so the next call starts
    // at "b" even with other separators.
    EXPECT_EQ(mbcs_strtok(set_, rest, kPair), "a");
    EXPECT_EQ(mbcs_strtok(set_, rest, "x"), "b");
    EXPECT_EQ(mbcs_strtok(set_, rest, "x"), std::nullopt);
}

TEST_F(CharSets, Editing) {
    EditText edit{"<>", 1};
    mbcs_insertByte(edit, kPair[0], BytePlace::StartsChar);
    mbcs_insertByte(edit, kPair[1], BytePlace::ContinuesChar);
    EXPECT_EQ(edit.charCount, 1u);
    // A line feed raises the count by three, from 1 to 4, though the text gains one byte; the pair
    // before it counted once.
    mbcs_insertByte(edit, '\n', BytePlace::StartsChar);
    EXPECT_EQ(edit.charCount, 4u);
    mbcs_deleteBytes(edit.text, 0, 1);
    EXPECT_EQ(edit.text, kPair + "\n>");
}

TEST_F(CharSets, Codes) {
    const std::vector<u32> codes{'A', 0x8361};
    EXPECT_EQ(mbcs_textToCodes(set_, "A" + kPair + "B", 2), codes);
    // A space is no second byte, so the whole conversion fails.
    EXPECT_EQ(mbcs_textToCodes(set_, "A\x83 ", 9), std::nullopt);
    EXPECT_EQ(mbcs_codesToText(set_, codes, 3), "A" + kPair);
    // The limit is in bytes: the pair would need a third one, so it is left out whole.
    EXPECT_EQ(mbcs_codesToText(set_, codes, 2), "A");
    EXPECT_EQ(mbcs_codeToChar(set_, 0x4142), std::nullopt);
    EXPECT_EQ(mbcs_codeToChar(set_, 0x83), std::nullopt);
    // Shift JIS becomes JIS: 0x8140 gives 0x2121, and 0x8180 gives 0x2160 because 0x7F is skipped.
    // A second byte from 0x9F on moves to the next row, so 0x82A0 gives 0x2422. A first byte left
    // alone at the end stays as it is.
    EXPECT_EQ(mbcs_toCodes16(set_, "\x81\x40\x82\xA0\x81\x80\xE0\x9F!\x83", 9),
              (std::vector<u16>{0x2121, 0x2422, 0x2160, 0x6021, '!', 0x83}));

    // Feeds a zero byte and an a. The zero must not end up as a second byte, and once the input is
    // used up there is no pair.
    stream_in().divert("\0a"s);
    EXPECT_EQ(mbcs_readSecondByte(set_, 'x'), std::nullopt);
    EXPECT_EQ(mbcs_readSecondByte(set_, 0x83), kPair);
    EXPECT_EQ(mbcs_readSecondByte(set_, 0x83), std::nullopt);
    stream_in().divert(std::nullopt);
}

}  // namespace
}  // namespace qrx::test
