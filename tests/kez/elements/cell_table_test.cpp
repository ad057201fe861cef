/*
 * Runs the cell table beside a plain std::map from offset to name. Both take the same random
 * additions and the same removals of offset ranges, over four rounds with removals of different
 * width. After each round every name is looked up and must give the lowest offset that the map
 * still holds for it, or nothing.
 */
#include "kez/elements/cell_table.h"

#include <map>
#include <random>

#include <gtest/gtest.h>

#include "tools/text_format.h"

namespace qrx::kez {
namespace {

// With enough definitions for runs to be split, and to run empty.
TEST(CellTable, FindsTheFirstOfEachNameAsAPlainSearchWould) {
    constexpr u32 kOffsets = 20000;
    constexpr u32 kNames = 1500;
    std::mt19937 random(1);
    const auto below = [&random](u32 limit) { return static_cast<u32>(random() % limit); };
    CellTable table;
    std::map<u32, u32> nameAt;

    for (const u32 widestGap : {10u, 3000u, kOffsets, 10u}) {
        for (int i = 0; i < 5000; ++i) {
            const u32 offset = below(kOffsets);
            const u32 name = below(kNames);
            // Half of the names go in with a capital, yet all are looked up in lower case, so case
            // must not count.
            table.add({.name = CellName(text_format(i % 2 ? "c%d" : "C%d", name)), .offset = offset});
            // An offset that is already taken keeps its first name.
            nameAt.try_emplace(offset, name);
        }
        for (int i = 0; i < 5; ++i) {
            const u32 from = below(kOffsets);
            const u32 to = from + below(widestGap);
            table.forget(from, to);
            nameAt.erase(nameAt.lower_bound(from), nameAt.lower_bound(to));
        }

        std::vector<std::optional<u32>> firstOf(kNames);
        for (const auto& [offset, name] : nameAt) firstOf[name] = firstOf[name].value_or(offset);
        for (u32 name = 0; name < kNames; ++name) {
            const CellRecord* found = table.find(CellName(text_format("c%d", name)));
            ASSERT_EQ(found ? std::optional(found->offset) : std::nullopt, firstOf[name]) << name;
        }
    }
}

}  // namespace
}  // namespace qrx::kez
