#include <cstdio>

#include <gtest/gtest.h>

#include "tools/str_util.h"
#include "tools/text_format.h"

namespace qrx::test {
namespace {

template <typename Value>
void expectAsInC(std::string_view letters, std::initializer_list<Value> values) {
    for (const char letter : letters) {
        for (const char* flags : {"", "-", "+", " ", "0", "#", "-0", "#0", "+0"}) {
            for (const char* counts : {"", "7", ".0", ".3", "12.5", "2."}) {
                const std::string format = std::string("<%") + flags + counts + letter + '>';
                for (const Value value : values) {
                    std::array<char, 512> expected{};
                    std::snprintf(expected.data(), expected.size(), format.c_str(), value);
                    EXPECT_EQ(text_format(format, value), expected.data()) << format;
                }
            }
        }
    }
}

TEST(TextFormat, AgreesWithTheCLibrary) {
    expectAsInC("diuoxX", {0, 1, -1, 42, 0x7FFFFFFF, -0x7FFFFFFF - 1});
    expectAsInC("eEfgG", {0.0, -0.0, 1.5, -1234.5678, 1e-7, 1.7e308});
    expectAsInC<const char*>("s", {"", "a longer text"});
}

TEST(TextFormat, ALongIs32BitsAndNoTextCanDoHarm) {
    EXPECT_EQ(text_format("%ld %lx %hd %c%%", u32{0xFFFFFFFF}, i64{-2}, 0x18000, 'c'), "-1 fffffffe -32768 c%");
    EXPECT_EQ(text_format("%*d|%-*s|%.*s|%#b", -3, 1, 2, "a", 1, "bc", 5), "1  |a |b|0b101");
    EXPECT_EQ(text_format("%s %d %f [%s] %n %5", 7, "text", 2), "7 text 2.000000 [] %n %5");
    EXPECT_EQ(text_format("%99999999999d", 1).size(), size_t{Conversion::kLargest});
}

TEST(TextFormat, AReplacementMustKeepTheConversions) {
    const std::pair<const char*, bool> cases[] = {
        {"100%% %-8s:%4ld %s", true}, {"%s %i %s", true},   {"%d %s %s", false},   {"%s %d", false},
        {"%s %d %s %n", false},       {"%*s %d %s", false}, {"%s %d %s %", false},
    };
    for (const auto& [replacement, accepted] : cases) {
        EXPECT_EQ(text_sameConversions("%s(%d): %s", replacement), accepted) << replacement;
    }
}

TEST(StrUtil, LeadingIntegers) {
    const std::tuple<const char*, u32, std::optional<i32>> cases[] = {
        {" -12abc", 10, -12},        {"0x10", 10, 0},           {"0x1f", kBaseByPrefix, 31},
        {"0178", kBaseByPrefix, 15}, {"0xg", kBaseByPrefix, 0}, {"4294967295", 10, -1},
        {"4294967296", 10, {}},      {"-2147483649", 10, {}},   {"+", 10, {}},
    };
    for (const auto& [text, base, value] : cases) EXPECT_EQ(strUtil_leadingInteger(text, base), value) << text;
}

TEST(StrUtil, TheStoredHashTakesBytesAsSigned) {
    EXPECT_EQ(strUtil_storedHash("abc"), 0x600002ABU);
    EXPECT_EQ(strUtil_storedHash("\x80"), 0xFFFFFF80U ^ 0x80000000U);
}

}  // namespace
}  // namespace qrx::test
