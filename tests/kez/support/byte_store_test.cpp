#include "kez/support/byte_store.h"

#include <gtest/gtest.h>

#include "kez/support/fs_status.h"
#include "platform/faults.h"
#include "support/scratch.h"

namespace qrx::kez {
namespace {

// Piece `number` has this many bytes, each of which tells the piece and its place in it.
std::vector<u8> piece(size_t number) {
    std::vector<u8> bytes(1 + number * 37 % 1536);
    for (size_t at = 0; at < bytes.size(); ++at) bytes[at] = static_cast<u8>(number * 7 + at);
    return bytes;
}

// More than the memory that it is given, and more than one window of what it spilled.
TEST(ByteStores, WhatSpillsReadsBackInEitherDirectionAndLeavesNoName) {
    test::ScratchFolder folder;
    const test::ScopedVariable temporary("TMPDIR", folder.path());
    constexpr size_t kPieces = 1200;
    ByteStore store(64 * 1024);
    std::vector<std::vector<u8>> expected;
    std::vector<u64> places;
    for (size_t number = 0; number < kPieces; ++number) {
        expected.push_back(piece(number));
        places.push_back(store.append(expected.back()));
    }
    ASSERT_TRUE(store.status().ok());
    EXPECT_GT(store.size(), 3 * 256 * 1024u);
    EXPECT_TRUE(folder.files().empty());

    // Some of them in the file, the last in memory.
    for (const size_t number : {size_t{3}, size_t{600}, kPieces - 1}) {
        std::ranges::reverse(expected[number]);
        store.overwrite(places[number], expected[number]);
    }
    const auto readBack = [&](size_t number, bool forward) {
        std::vector<u8> bytes(expected[number].size());
        EXPECT_TRUE(store.read(places[number], bytes, forward).ok());
        EXPECT_EQ(bytes, expected[number]) << "piece " << number << (forward ? " forward" : " backward");
    };
    for (size_t number = 0; number < kPieces; ++number) readBack(number, true);
    for (size_t number = kPieces; number-- > 0;) readBack(number, false);
    readBack(600, true);
    readBack(2, false);
}

// Pieces that fill the memory unevenly, and one larger than all of it.
TEST(ByteStores, MemoryNeverGrowsPastTheBoundAndAWindow) {
    test::ScratchFolder folder;
    const test::ScopedVariable temporary("TMPDIR", folder.path());
    constexpr size_t kBound = 40 * 1024;
    ByteStore store(kBound);
    std::vector<std::vector<u8>> expected;
    std::vector<u64> places;
    for (size_t number = 0; number < 400; ++number) {
        expected.push_back(number == 150 ? std::vector<u8>(kBound + 3, u8{0x5A}) : piece(number));
        places.push_back(store.append(expected.back()));
        ASSERT_LE(store.memoryHeld(), kBound) << "after piece " << number;
    }
    for (size_t number = expected.size(); number-- > 0;) {
        std::vector<u8> bytes(expected[number].size());
        ASSERT_TRUE(store.read(places[number], bytes, false).ok());
        EXPECT_EQ(bytes, expected[number]) << "piece " << number;
        ASSERT_LE(store.memoryHeld(), kBound + ByteStore::kReadWindow) << "reading piece " << number;
    }
}

// What waits in the room is kept only once it is kept, and a room taken again replaces it, also when the memory that
// holds it has to spill first.
TEST(ByteStores, TheRoomHoldsBytesUntilTheyAreKept) {
    test::ScratchFolder folder;
    const test::ScopedVariable temporary("TMPDIR", folder.path());
    ByteStore store(16);
    const std::vector<u8> first(10, u8{0x11});
    const std::vector<u8> second(6, u8{0x22});
    store.append(first);

    std::ranges::fill(store.room(8), u8{0x33});
    const std::span<u8> room = store.room(second.size());
    EXPECT_EQ(store.size(), first.size()) << "a room keeps nothing";
    std::ranges::copy(second, room.begin());
    EXPECT_EQ(store.keepRoom(second.size()), first.size());

    const std::span<u8> spilling = store.room(first.size());
    std::ranges::copy(first, spilling.begin());
    EXPECT_EQ(store.keepRoom(first.size()), first.size() + second.size());
    std::vector<u8> all(store.size());
    ASSERT_TRUE(store.read(0, all, true).ok());
    std::vector<u8> expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    expected.insert(expected.end(), first.begin(), first.end());
    EXPECT_EQ(all, expected);
    EXPECT_LE(store.memoryHeld(), 16 + ByteStore::kReadWindow);
}

TEST(ByteStores, AFailedSpillIsKeptAndReadsAsZeros) {
    test::ScratchFolder folder;
    const test::ScopedVariable temporary("TMPDIR", folder.path());
    ByteStore store(16);
    const std::vector<u8> bytes(10, u8{0xAB});
    store.append(bytes);
    fault_setHook([](StoreStep step) { return step == StoreStep::Write ? SystemError{ENOSPC} : SystemError{}; });
    const u64 second = store.append(bytes);
    fault_setHook(nullptr);
    EXPECT_EQ(store.status(), fs_statusFromErrno(ENOSPC));

    store.append(bytes);
    std::vector<u8> read(bytes.size(), u8{1});
    EXPECT_EQ(store.read(second, read, true), store.status());
    EXPECT_EQ(read, std::vector<u8>(bytes.size(), u8{0}));
}

}  // namespace
}  // namespace qrx::kez
