#include <cstring>

#include <gtest/gtest.h>

#include "support/scratch.h"
#include "tools/fixedmem.h"
#include "tools/memctl.h"
#include "tools/tool.h"

namespace qrx::test {
namespace {

// Each block is aligned and zero when it is handed out, and is then filled, which an overlap would show.
template <typename Allocate>
void expectSoundBlocks(std::initializer_list<size_t> sizes, Allocate allocate) {
    for (int round = 0; round < 50; ++round) {
        for (const size_t size : sizes) {
            auto* const block = static_cast<char*>(allocate(size));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % kMaxAlignment, 0U);
            ASSERT_EQ(std::string_view(block, size), std::string(size, '\0'));
            std::memset(block, 'x', size);
        }
    }
}

TEST(Pools, BlocksOfAnySizeAreAlignedZeroedAndApart) {
    Arena arena;
    expectSoundBlocks({1, 3, 9999, 17, 200000}, [&](size_t size) { return mem_arenaAlloc(arena, size); });
    MemctlPool small = memctl_createDefault();
    expectSoundBlocks({1, 9, 8185, 24, 20000}, [&](size_t size) { return memctl_alloc(small, size); });
    const FixedmemHandle pool = fixedmem_create(5, 3);
    expectSoundBlocks({5}, [&](size_t) { return fixedmem_calloc(*pool); });
}

TEST(Pools, AFixedBlockIsReusedAndCannotBeFreedTwice) {
    const FixedmemHandle pool = fixedmem_create(8, 1);
    void* const block = fixedmem_alloc(*pool);
    fixedmem_free(block);
    EXPECT_EQ(fixedmem_alloc(*pool), block);

    CapturedOutput output;
    fixedmem_free(block);
    EXPECT_THROW(fixedmem_free(block), ToolExit);
    EXPECT_EQ(output.take(), "Bad call to fixedmem_free.\n");
}

TEST(Pools, AFreedRecordServesItsOwnSizeClassOnly) {
    MemctlPool pool = memctl_create(7);
    auto* const record = static_cast<void**>(memctl_alloc(pool, 8));
    *record = &pool;
    EXPECT_EQ(memctl_free(pool, 8, record), &pool);

    CapturedOutput output;
    memctl_stats(pool);
    EXPECT_EQ(output.take(), "1 blocks allocated to memctl, 1 freed records, 8 bytes\n");
    EXPECT_NE(memctl_alloc(pool, 9), record);
    EXPECT_NE(memctl_allocNew(pool, 8), record);
    EXPECT_EQ(memctl_alloc(pool, 1), record);
    EXPECT_EQ(*record, nullptr);
}

TEST(Mem, GrowingKeepsTheOldElementsAndZeroesTheRest) {
    const MemBlock grown = mem_grow(mem_strdup("abcd"), 2, 3, 2);
    EXPECT_EQ(std::memcmp(grown.get(), "abcd\0\0", 6), 0);

    const CapturedOutput output;
    EXPECT_THROW(mem_grow(nullptr, 0, size_t{1} << 62, 8), ToolExit);
}

}  // namespace
}  // namespace qrx::test
