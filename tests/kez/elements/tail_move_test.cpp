// Moving the rest of a design file once for the pieces of a change of size.
#include <gtest/gtest.h>

#include "kez/elements/design_change.h"
#include "open_design.h"

namespace qrx::test {
namespace {

using namespace kez;

enum class Split { First, Second, Alternate };

// Pieces over more than one block of each list, after which the file is shorter, longer or as long in turn, so that
// runs move to the front, to the back and stay; the same whichever of the two lists holds each piece.
TEST(ShiftTail, PutsThePiecesOfBothListsInPlaceAndMovesTheRestOnce) {
    const Design sound = linesDesign(600);
    for (const Split split : {Split::First, Split::Second, Split::Alternate}) {
        SCOPED_TRACE(static_cast<int>(split));
        OpenDesign design(sound);
        ByteStore store;
        PieceList first;
        PieceList second;
        std::vector<u8> expected(sound.bytes.begin(), sound.bytes.begin() + sound.offsetOf(4));
        u32 kept = sound.offsetOf(4);
        for (u32 i = 0; i < 400; ++i) {
            const u32 start = sound.offsetOf(4) + i * 97 + (i % 3) * 11;
            // The file is shorter up to here, then longer, then as long, and so on.
            const u32 span = 2 + i % 5;
            const i32 growth = i % 7 == 0 ? 0 : (i + 50) / 100 % 2 == 0 ? -1 : 1;
            const std::vector<u8> bytes(static_cast<size_t>(i32(span) + growth), static_cast<u8>(i));
            const Piece piece{start, start + span, static_cast<u32>(bytes.size()),
                              static_cast<u32>(store.append(bytes))};
            const bool toFirst = split == Split::First || (split == Split::Alternate && i % 2 == 0);
            (toFirst ? first : second).push_back(piece);
            expected.insert(expected.end(), sound.bytes.begin() + kept, sound.bytes.begin() + start);
            expected.insert(expected.end(), bytes.begin(), bytes.end());
            kept = start + span;
        }
        expected.insert(expected.end(), sound.bytes.begin() + kept, sound.bytes.end());

        ASSERT_TRUE(designFile_shiftTail(design.file(), first, second, store).ok());
        EXPECT_TRUE(design.saved().bytes == expected);
    }
}

// Pieces that grow or shrink by more than the bytes that the move carries at once, so that what follows them lands
// over its own source and over sources still to be read, in either pass and in both.
TEST(ShiftTail, MovesARestThatOverlapsItsOwnSourceByFarMoreThanAChunk) {
    const Design sound = linesDesign(40000);
    const u32 front = sound.offsetOf(4);
    const u32 later = sound.offsetOf(20000);
    struct Change {
        u32 start;
        u32 span;
        u32 length;
    };
    const struct {
        const char* name;
        std::vector<Change> changes;
    } cases[] = {
        {"grows", {{front, 2, 700000}}},
        {"shrinks", {{front, 600000, 3}}},
        {"shrinks, then grows more", {{front, 300000, 1}, {later, 1, 900000}}},
        {"grows, then shrinks less", {{front, 4, 500000}, {later, 300000, 2}}},
    };
    ASSERT_GT(later, front + 300000);
    ASSERT_GT(sound.bytes.size(), later + 300000);
    for (const auto& [name, changes] : cases) {
        SCOPED_TRACE(name);
        OpenDesign design(sound);
        ByteStore store;
        PieceList pieces;
        std::vector<u8> expected;
        u32 kept = 0;
        for (const Change& change : changes) {
            std::vector<u8> bytes(change.length);
            for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<u8>(i * 7 + change.start);
            pieces.push_back(
                {change.start, change.start + change.span, change.length, static_cast<u32>(store.append(bytes))});
            expected.insert(expected.end(), sound.bytes.begin() + kept, sound.bytes.begin() + change.start);
            expected.insert(expected.end(), bytes.begin(), bytes.end());
            kept = change.start + change.span;
        }
        expected.insert(expected.end(), sound.bytes.begin() + kept, sound.bytes.end());

        ASSERT_TRUE(designFile_shiftTail(design.file(), pieces, {}, store).ok());
        EXPECT_TRUE(design.saved().bytes == expected);
    }
}

}  // namespace
}  // namespace qrx::test
