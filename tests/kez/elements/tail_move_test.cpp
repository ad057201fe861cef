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

}  // namespace
}  // namespace qrx::test
