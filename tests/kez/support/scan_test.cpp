#include "kez/support/scan.h"

#include <gtest/gtest.h>

#include "kez/support/wildcard.h"

namespace qrx::kez {
namespace {

TEST(Scanners, Lengths) {
    const struct {
        size_t (*scan)(std::string_view);
        std::string_view text;
        size_t length;
    } cases[] = {
        {scan_blanks, " \t\vx", 3},
        {scan_nonBlanks, "a\xE9z", 3},
        {scan_signedDigits, "+12x", 3},
        {scan_signedDigits, "-x", 0},
        {scan_zeroOctalDigits, "0178", 3},
        {scan_zeroXHexDigits, "0x123456789g", 11},
        {scan_zeroXHexDigits, "0xg", 0},
        {scan_float, "-2.", 3},
        {scan_float, ".", 1},
        {scan_float, "3.0e-7x", 6},
        {scan_float, "1.5ex", 3},
        {scan_float, "12", 0},
        {scan_float, "+1.0", 0},
        {scan_doubleQuoted, R"("a\"b" c)", 6},
        {scan_doubleQuoted, R"("open)", 5},
        {scan_singleQuoted, R"('ab\)", 3},
        {scan_word, "abc_1$x+", 7},
        {scan_word, "120a", 3},
        {scan_word, "007", 1},
        {scan_word, "", 0},
        {scan_fileSpec, R"(c:\dir\sub\name.ext more)", 19},
        {scan_fileSpec, R"(..\.\x.c)", 8},
        {scan_fileSpec, "a.b.c", 3},
        {scan_fileSpec, "out/log", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(c.scan(c.text), c.length) << c.text;
}

TEST(Scanners, Numbers) {
    const struct {
        ScannedNumber (*scan)(std::string_view);
        std::string_view text;
        ScannedNumber expected;
    } cases[] = {
        {scan_decimal, "4294967295", {10, 0xFFFFFFFF}},
        {scan_decimal, "4294967297", {10, 1, true}},
        {scan_decimal, "10000000005", {10, 1000000000, true}},
        {scan_signedDecimal, "-2147483648", {11, 0x80000000}},
        {scan_signedDecimal, "-2147483649", {11, 0x7FFFFFFF, true}},
        {scan_number, "0xffffffff", {10, 0xFFFFFFFF}},
        {scan_number, "040000000005", {12, 5, true}},
        {scan_signedDecimal, "-12", {3, 0xFFFFFFF4}},
        {scan_signedDecimal, "-", {}},
        {scan_signedDecimal, "+1", {}},
        {scan_hex, "fffffffff", {8, 0xFFFFFFFF, true}},
        {scan_number, "0X1f", {4, 31}},
        {scan_number, "0b102", {4, 2}},
        {scan_number, "017", {3, 15}},
        {scan_number, "09", {1, 0}},
        {scan_number, "0x", {}},
        {scan_number, "0b2", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.scan(c.text), c.expected) << c.text;
}

TEST(Scanners, ACutNameKeepsItsWholeLength) {
    const auto [length, name] = scan_copyIdentifier("identifier$x", 4);
    EXPECT_EQ(length, 10u);
    EXPECT_EQ(name, "iden");
    EXPECT_EQ(scan_copyIdentifierDollar("a$b:", 9).name, "a$b");
}

TEST(Wildcards, Outcomes) {
    const struct {
        std::string_view text, pattern;
        int result;
    } cases[] = {
        {"a.dgn", "*.dgn", 0}, {"", "*", 0},        {"abc", "a?c", 0},   {"abc", "a%*", 0}, {"aab", "*ab", 0},
        {"ab", "?", -1},       {"a", "ab", -1},     {"abc", "aBc", 1},   {"x", "", -1},     {"abab", "*ab", 0},
        {"ab", "*?", -1},      {"aaab", "*aab", 1}, {"abcd", "a*c*", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(scan_matchWildExact(c.text, c.pattern), c.result) << c.text << c.pattern;
    EXPECT_EQ(scan_matchWildNoCase("abc", "AB*"), 0);
    EXPECT_EQ(scan_matchWildExactLength("abc", "ab", 2), 0);
    EXPECT_EQ(scan_matchWildNoCaseLength("abc", "ABC", 0), 0);
    EXPECT_EQ(wideText_matchNoCase(u"\u263Aa", u"?A"), 0);
    EXPECT_EQ(wideText_matchExact(u"\u0141", u"A"), 1);
}

}  // namespace
}  // namespace qrx::kez
