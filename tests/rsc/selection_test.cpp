#include "rsc/selection.h"

#include <gtest/gtest.h>

namespace qrx::test {
namespace {

TEST(Selection, TypeIdConstants) {
    const std::pair<std::string_view, std::optional<i32>> cases[] = {
        {"'Msgs'", 0x4D736773},
        {"0x4d736773", 0x4D736773},
        {"MsgsX", 0x4D736773},
        {"Exts", 0x45787473},
        {"'a'", 'a'},
        {"'\\351'", -23},
        {"'\\1\\t\\''", 0x010927},
        {"'\\1011'", 0x4131},
        {"0XFFFFFFFF", -1},
        {"-12", -12},
        {"010", 10},
        {"str#", 0},
        {"'abcde'", {}},
        {"'ab", {}},
        {"'a\\", {}},
        {"''", {}},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(rsc_parseTypeId(text), value) << text;
}

}  // namespace
}  // namespace qrx::test
