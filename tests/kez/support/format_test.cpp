#include "kez/support/format.h"

#include <gtest/gtest.h>

namespace qrx::kez {
namespace {

struct Case {
    std::string_view format;
    std::vector<FormatArg> arguments;
    std::string expected;
};

void check(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(format_vsprintLines(c.format, c.arguments), c.expected) << c.format;
}

TEST(ColumnFormatter, Conversions) {
    check({
        {"%d|%5d|%-5d|%05d|%+d|% d|", {42, 42, 42, 42, 42, 42}, "42|   42|42   |00042|+42| 42|"},
        {"%#x %#o %#B %b", {255, 8, 5, 5}, "0xff 010 0B101 101"},
        {"%#x %#o %#06X %#6x|", {0, 0, 10, 0}, "0x0 0 0X000A    0x0|"},
        {"%hd %hu %05d", {0xFFFE, 0x10002, -7}, "-2 2 -0007"},
        {"%-05d|%-04x|%-05.2d|", {42, 10, 7}, "00042|000a|07   |"},
        {"%p %#p", {0xAB, 1}, "000000AB 0p00000001"},
        {"%c %#5c %#2c", {'a', 7, 'b'}, "a \\x07  b"},
        {"%#s|%.2s|%-*s|%5%", {"\002abc", "xyz", 3, "k"}, "ab|xy|k  |%"},
        {"%6.2f %G", {3.14159, 1e-10}, "  3.14 1E-10"},
        {"one%ytwo", {1}, "one"},
        {"one%.dtwo", {1}, "one"},
        {"one%", {}, "one"},
        {"%s|%d|", {}, "||"},
    });
}

TEST(ColumnFormatter, Layout) {
    const std::string longWord(600, 'w');
    check({
        {"a\tb", {}, "a       b"},
        {"a   ", {}, "a"},
        {"%-9s", {"a"}, "a"},
        {"%3tLevel %11tName", {}, "   Level   Name"},
        {"abcde%3tf%tg", {}, "abcdefg"},
        {"abc%#3td%#6te", {}, "abc\n   d  e"},
        {"a\n\nb\n", {}, "a\n\nb"},
        {"%s x", {longWord}, longWord.substr(0, 512)},
    });
}

TEST(ColumnFormatter, TabsReachAsFarAsTheyCan) {
    FormatLine line;
    format_lineAppend(line, "abc");
    format_lineTabTo(line, 18);
    EXPECT_EQ(line.text, "abc\t\t  ");
    EXPECT_EQ(line.column, 18u);
}

TEST(ColumnFormatter, AColumnThatHasBeenPassedStartsANewLine) {
    std::string lines;
    FormatLine line{.routine = [&lines](std::string_view text) { lines.append(text).append("|"); }};
    format_lineAppend(line, "abc");
    format_lineWrapAndPadTo(line, 3);
    format_lineWrapAndTabTo(line, 10);
    format_lineWrapAndTabTo(line, 9);
    format_lineWrapAndPadTo(line, 2);
    EXPECT_EQ(lines + line.text, "abc\t  |\t |  ");
}

TEST(ColumnFormatter, ComparesWithoutCaseUpToALength) {
    EXPECT_EQ(format_compareNoCase("LEVELS", "level"), 1);
    EXPECT_EQ(format_compareNoCase("LEVELS", "level", 5), 0);
}

}  // namespace
}  // namespace qrx::kez
