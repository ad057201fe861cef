/*
 * Checks that a PieceList gives back the pieces it was given, forwards, backwards and by index, in
 * far fewer bytes than plain numbers take, and that HeldPieces turns pieces that come last one
 * first into an ascending list. samplePieces makes the input, and readAll drains a Reader into a
 * vector to compare with it.
 */
#include "kez/elements/piece_list.h"

#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace qrx::kez {
namespace {

// Pieces over several blocks, with distances of every width: none, a byte, several bytes, the largest; and bytes in
// the store that lie behind, before or far from those of the piece before.
std::vector<Piece> samplePieces() {
    constexpr u32 kTop = std::numeric_limits<u32>::max();
    std::vector<Piece> pieces = {
        {0, 0, 0, 0}, {0, 4, 4, 0}, {4, 200, 0, 4}, {70000, 70001, 65536, 1 << 20}, {70001, 70010, 3, 5}};
    u32 end = 70010;
    u32 at = 1 << 21;
    // Every third piece starts where the one before ends, every fifth has no bytes, and every
    // seventh takes its bytes from 100000 further back. At i = 147 that step passes below zero and
    // wraps in u32, so places near the top of the range occur too.
    for (u32 i = 0; i < 1000; ++i) {
        const u32 start = end + (i % 3 == 0 ? 0 : i * 7);
        const u32 length = i % 5 == 0 ? 0 : 40 + i % 300;
        pieces.push_back({start, start + 30 + i % 200, length, i % 7 == 0 ? at - 100000 : at});
        end = pieces.back().end;
        at = pieces.back().at + length;
    }
    pieces.push_back({kTop - 10, kTop, kTop, 0});
    pieces.push_back({kTop, kTop, 0, kTop});
    return pieces;
}

std::vector<Piece> readAll(const PieceList& list, PieceList::Reader::From from) {
    std::vector<Piece> read;
    PieceList::Reader reader(list, from);
    while (const Piece* piece = reader.next()) read.push_back(*piece);
    return read;
}

TEST(PieceList, ReadsBackEveryPieceEitherWayAndByIndex) {
    const std::vector<Piece> pieces = samplePieces();
    PieceList list;
    for (const Piece& piece : pieces) {
        list.push_back(piece);
        EXPECT_EQ(list.back(), piece);
    }
    ASSERT_EQ(list.size(), pieces.size());
    EXPECT_EQ(readAll(list, PieceList::Reader::From::First), pieces);
    EXPECT_EQ(readAll(list, PieceList::Reader::From::Last), std::vector<Piece>(pieces.rbegin(), pieces.rend()));
    for (size_t i = 0; i < pieces.size(); ++i) EXPECT_EQ(list[i], pieces[i]) << i;

    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(readAll(list, PieceList::Reader::From::Last).empty());
    // The first piece after clear must not be measured from those dropped.
    list.push_back({5, 9, 2, 7});
    EXPECT_EQ(readAll(list, PieceList::Reader::From::First), std::vector<Piece>({{5, 9, 2, 7}}));
}

TEST(PieceList, KeepsAChangeOfEveryElementInAFewBytesEach) {
    constexpr u32 kCount = 200000;
    PieceList list;
    for (u32 i = 0; i < kCount; ++i) list.push_back({i * 56, i * 56 + 56, 60, i * 60});
    // Four u32 numbers would take 16 bytes a piece. Fewer than 5 must do here, as each piece
    // repeats the same steps: 56 on in the file, 60 on in the store.
    EXPECT_LT(list.memoryHeld(), size_t{kCount} * 5);
    EXPECT_EQ(list[kCount / 2], (Piece{kCount / 2 * 56, kCount / 2 * 56 + 56, 60, kCount / 2 * 60}));
}

TEST(HeldPieces, JoinTheListInOrderWhenSettled) {
    // Headers end after those that they hold: the innermost comes first, and the one round them last.
    HeldPieces pieces;
    for (const Piece& piece : std::vector<Piece>{{30, 32, 2, 0}, {20, 22, 2, 2}, {10, 12, 2, 4}})
        pieces.push_back(piece);
    EXPECT_FALSE(pieces.empty());
    EXPECT_TRUE(pieces.list().empty());
    // A group comes in descending order and settle adds it reversed, so the second group, 50 then
    // 40, has to lie after all that is settled already.
    pieces.settle();
    pieces.push_back({50, 52, 2, 6});
    pieces.push_back({40, 42, 2, 8});
    pieces.settle();
    const std::vector<Piece> expected = {
        {10, 12, 2, 4}, {20, 22, 2, 2}, {30, 32, 2, 0}, {40, 42, 2, 8}, {50, 52, 2, 6}};
    EXPECT_EQ(readAll(pieces.list(), PieceList::Reader::From::First), expected);
    pieces.clear();
    EXPECT_TRUE(pieces.empty());
}

}  // namespace
}  // namespace qrx::kez
