/*
 * Tests the parts that stand between a terminal and the program's text: making text harmless to
 * show, turning input bytes into messages, and laying out an edit control. The three are tested
 * apart from one another, and none of the tests needs a terminal.
 */
#include <gtest/gtest.h>

#include "platform/edit_control.h"
#include "platform/glyph.h"
#include "platform/key_decoder.h"

namespace qrx {
namespace {

TEST(Glyphs, NothingThatATerminalObeysGetsThrough) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a\x1B[2J\a\x7F", "a?[2J??"},
        {"\x9B \xC2\x9B", "? ??"},                        // a control code, bare and as UTF-8
        {"\xC0\x9B \xED\xA0\x80 \xE2\x82", "?? ??? ??"},  // overlong, a surrogate, cut off
        {"\u00E9\u65E5\tx\r\n\ty", "\u00E9\u65E5     x\r\n        y"},
    };
    // Bytes that are no valid UTF-8 give one question mark each, while a control code in valid
    // UTF-8 gives one for the whole code. Tabs go to the next multiple of 8 columns: é and 日 take
    // 1 + 2, so 5 blanks follow.
    for (const auto& [text, visible] : cases) EXPECT_EQ(glyph_visibleText(text), visible);
}

TEST(KeyDecoder, WaitsForWholeSequences) {
    using enum WindowEvent;
    // Length 0 means that more bytes are needed. A length without a message is a sequence that is
    // consumed and ignored. The terminal counts from 1 and column first, so "10;3" becomes row 2,
    // column 9.
    const struct {
        std::string_view bytes;
        size_t length;
        std::optional<WindowMessage> message;
    } cases[] = {
        {"\x7Fx", 1, {{Character, "\b"}}},
        {"\xC3\xA9x", 2, {{Character, "\xC3\xA9"}}},
        {"\x1BOHx", 3, {{Home}}},
        {"\x1B[6~", 4, {{PageDown}}},
        {"\x1B[1;2C", 6, {{.event = Right, .shift = true}}},
        {"\x1B[1;5C", 6, {{Right}}},
        {"\x1B[<32;10;3M", 11, {{.event = MouseDrag, .point = {2, 9}}}},
        {"\x1B[<0;10;3m", 10, {}},
        {"\x1B[15~x", 5, {}},
        {"\x1B", 0, {}},
        {"\x1B[1;", 0, {}},
        {"\xC3", 0, {}},
    };
    for (const auto& c : cases) {
        const DecodedKey key = keyDecoder_next(c.bytes, MoreBytes::MayFollow);
        EXPECT_EQ(key.length, c.length) << c.bytes;
        EXPECT_EQ(key.message, c.message) << c.bytes;
        // When no more bytes can follow, even an unfinished sequence must use up something, or a
        // caller's loop would never advance.
        EXPECT_GT(keyDecoder_next(c.bytes, MoreBytes::None).length, 0u) << c.bytes;
    }
}

std::string shown(const EditControl& control) {
    std::string rows;
    for (const TextRange row : control.view().rows) rows.append(control.textOf(row)).append("|");
    return rows;
}

TEST(EditControl, WrapsScrollsAndFollowsTheCaret) {
    EditControl control;
    control.resize({.rows = 3, .columns = 4});
    control.replace({}, "1\n2345\n6789ab\ncdef");
    // At 4 columns the text takes the rows 1, 2345, 6789, ab and cdef. The full last row leaves no
    // room for the caret, so an empty row follows it.
    EXPECT_EQ(shown(control), "ab|cdef||");
    EXPECT_EQ(control.view().caret, (ScreenPoint{2, 0}));

    control.scroll(-100);
    EXPECT_EQ(shown(control), "1|2345|6789|");
    EXPECT_EQ(control.view().caret, std::nullopt);
    control.scroll(1);
    EXPECT_EQ(shown(control), "2345|6789|ab|");
    EXPECT_EQ(control.text()[control.positionAt({2, 1})], 'b');
    // Going up two rows keeps the column: from b, in column 1 of "ab", past 6789 to the 3 of 2345.
    EXPECT_EQ(control.text()[control.rowsFrom(control.positionAt({2, 1}), -2)], '3');

    control.moveCaret(0);
    control.scrollToCaret();
    EXPECT_EQ(shown(control), "1|2345|6789|");
    control.resize({.rows = 9, .columns = 9});
    EXPECT_EQ(shown(control), "1|2345|6789ab|cdef|");
}

}  // namespace
}  // namespace qrx
