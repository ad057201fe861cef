#include "kez/elements/rollback_file.h"

#include <gtest/gtest.h>

#include "platform/processor.h"
#include "support/scratch.h"

namespace qrx::test {
namespace {

using namespace kez;
using namespace kez::rollback_file;

constexpr u32 kSalt = 0x5EED;
constexpr u32 kOldSize = 2048;

// A design file of 2 KB whose command changed bytes 500 to 520, across a sector, and 1000 to 1004 twice, and then cut
// it to 1500 bytes.
struct Command {
    std::string old = std::string(kOldSize, 'o');
    std::string written = [this] {
        std::string bytes = old;
        bytes.replace(500, 20, 20, 'n');
        bytes.replace(1000, 4, "ABCD");
        return bytes;
    }();
    std::string rewritten = [this] {
        std::string bytes = written;
        bytes.replace(1000, 4, "WXYZ");
        return bytes;
    }();
};

ByteView view(const std::string& bytes, u32 offset, u32 length) {
    return ByteView(reinterpret_cast<const u8*>(bytes.data()) + offset, length);
}

// The pieces that the command keeps: of its first write, then of its second, and the size it gave the file.
std::string rollbackFile(const Command& command, u32 cutTo) {
    Batches first(kSalt);
    for (const auto& [offset, length] : {std::pair<u32, u32>{500, 12}, {512, 8}, {1000, 4}}) {
        first.add(offset, PieceKind::Kept, length, checkOf(view(command.written, offset, length)),
                  view(command.old, offset, length));
    }
    Batches second(kSalt);
    second.add(1000, PieceKind::Rewritten, 4, checkOf(view(command.rewritten, 1000, 4)), {});
    second.add(cutTo, PieceKind::Sized, 0, 0, {});
    for (u32 offset = cutTo; offset < kOldSize;) {  // what lies past the cut, in sectors
        const u32 end = std::min(kOldSize, offset - offset % kSector + kSector);
        second.add(offset, PieceKind::Cut, end - offset, 0, view(command.old, offset, end - offset));
        offset = end;
    }
    const Header header = headerFor(kSalt, kOldSize, {});
    std::string file(ByteView(bytesOf(header)).chars());
    file += ByteView(first.finish()).chars();
    file += ByteView(second.finish()).chars();
    return file;
}

// The rollback file, open for reading.
FsFile openedRollback(const std::string& rollback) {
    writeFile("r", rollback);
    FsFile file{.spec = fs_specSplit("r"), .readOnly = true};
    EXPECT_TRUE(fs_fileOpen(file).ok());
    return file;
}

size_t piecesIn(const std::string& rollback) {
    FsFile file = openedRollback(rollback);
    size_t count = 0;
    EXPECT_TRUE(forEachPiece(file, headerFor(kSalt, kOldSize, {}), [&](const Piece&) { return ++count > 0; }).ok());
    return count;
}

bool isLeft(const std::string& design, const std::string& rollback) {
    FsFile file = openedRollback(rollback);
    writeFile("d", design);
    FsFile opened{.spec = fs_specSplit("d"), .readOnly = true};
    EXPECT_TRUE(fs_fileOpen(opened).ok());
    const kez::Outcome<bool> left = isLeftByCommand(opened, file, headerFor(kSalt, kOldSize, {}));
    EXPECT_TRUE(left.ok());
    return left.value;
}

// Each piece holds its old bytes or a version that the command wrote; the file has its old size, or the one that the
// command cut it to; a disk writes a sector whole or not at all, so a write may have reached one sector and not the
// next.
TEST(RollbackFile, TellsTheFileThatItsCommandLeftFromAnother) {
    ScratchFolder folder;
    const Command command;
    const std::string rollback = rollbackFile(command, 1500);
    ASSERT_EQ(piecesIn(rollback), 7u);

    const auto with = [](std::string bytes, u32 offset, std::string_view text) {
        return bytes.replace(offset, text.size(), text);
    };
    const struct {
        const char* what;
        std::string design;
        bool left;
    } cases[] = {
        {"as it was", command.old, true},
        {"as the first write left it", command.written, true},
        {"as the second write left it", command.rewritten, true},
        {"cut", command.rewritten.substr(0, 1500), true},
        {"with the first sector written and not the next", with(command.old, 500, std::string(12, 'n')), true},
        {"with a sector written in part", with(command.old, 500, std::string(6, 'n')), false},
        {"with bytes that the command never wrote", with(command.written, 1000, "ABCE"), false},
        {"with bytes changed that it cut off", with(command.old, 1800, "x"), false},
        {"cut elsewhere", command.rewritten.substr(0, 1600), false},
        {"grown back by an undo that stopped before the bytes past the cut",
         command.rewritten.substr(0, 1500) + std::string(kOldSize - 1500, '\0'), true},
        {"grown back with one of them put back", with(command.rewritten, 1536, std::string(512, '\0')), true},
        {"grown back with other bytes", command.rewritten.substr(0, 1500) + std::string(kOldSize - 1500, 'x'), false},
        {"longer", command.old + "more", false},
        {"another file", std::string(kOldSize, 'x'), false},
    };
    for (const auto& [what, design, left] : cases) EXPECT_EQ(isLeft(design, rollback), left) << what;
}

// A batch that was cut short, or fails its check, was written after the last sync, and it and all that follow count for
// nothing; so does a batch whose check holds but whose pieces do not fit, which no command of this editor wrote.
TEST(RollbackFile, ReadsTheSoundBatchesOnly) {
    ScratchFolder folder;
    const Command command;
    const std::string whole = rollbackFile(command, 1500);
    const size_t secondBatch = sizeof(Header) + sizeof(BatchHeader) + 3 * sizeof(PieceHeader) + 24;
    std::string flipped = whole;
    flipped[secondBatch + sizeof(BatchHeader) + 2] ^= 1;

    Batches unfit(kSalt);
    unfit.add(510, PieceKind::Kept, 4, 0, view(command.old, 510, 4));  // across a sector
    std::string unfitting = whole.substr(0, secondBatch) + std::string(ByteView(unfit.finish()).chars());

    const struct {
        const char* what;
        std::string rollback;
        size_t pieces;
    } cases[] = {
        {"whole", whole, 7},
        {"cut in the second batch", whole.substr(0, whole.size() - 1), 3},
        {"cut in the first", whole.substr(0, secondBatch - 1), 0},
        {"with a byte of the second batch changed", flipped, 3},
        {"with a batch of an unfitting piece", unfitting, 3},
    };
    for (const auto& [what, rollback, count] : cases) EXPECT_EQ(piecesIn(rollback), count) << what;
}

// The check has the values of CRC-32C, carries on over bytes that do not lie together, and is the same by the
// processor's instruction as by the table, whatever the length and the alignment of the bytes.
TEST(RollbackFile, ChecksAsCrc32c) {
    const std::string digits = "123456789";
    EXPECT_EQ(checkOf(view(digits, 0, 9)), 0xE3069283u);
    EXPECT_EQ(tableCheckOf(view(digits, 0, 9)), 0xE3069283u);
    EXPECT_EQ(checkOf({}), 0u);

    std::vector<u8> bytes(200);
    for (size_t at = 0; at < bytes.size(); ++at) bytes[at] = static_cast<u8>(at * 131 + (at >> 3) * 7 + 1);
    const std::span<const u8> all(bytes);
    for (const size_t from : {0u, 1u, 3u, 7u, 8u, 13u}) {
        for (const size_t length : {0u, 1u, 2u, 7u, 8u, 9u, 15u, 16u, 31u, 32u, 33u, 63u, 64u, 65u, 100u, 187u}) {
            const std::span<const u8> piece = all.subspan(from, length);
            const u32 seed = static_cast<u32>(length * 0x9E3779B9u);
            const u32 expected = tableCheckOf(piece, seed);
            EXPECT_EQ(checkOf(piece, seed), expected) << from << " " << length;
            if (processor_hasCrc32c()) {
                EXPECT_EQ(~processor_crc32c(~seed, piece), expected) << from << " " << length;
            }
            const size_t half = length / 3;
            EXPECT_EQ(checkOf(piece.subspan(half), checkOf(piece.first(half), seed)), expected)
                << from << " " << length;
        }
    }
}

// The runs of differing bytes are those that a byte at a time finds, joined where no more than kJoinGap equal bytes
// part them: at every alignment, and wherever a gap meets the words in which they are compared.
TEST(RollbackFile, FindsTheRunsOfDifferingBytes) {
    const auto byteWise = [](std::span<const u8> one, std::span<const u8> other) {
        std::vector<std::pair<size_t, size_t>> runs;
        for (size_t at = 0; at < one.size(); ++at) {
            if (one[at] == other[at]) continue;
            if (!runs.empty() && at - runs.back().second <= kJoinGap) {
                runs.back().second = at + 1;
            } else {
                runs.emplace_back(at, at + 1);
            }
        }
        return runs;
    };
    const auto wordWise = [](std::span<const u8> one, std::span<const u8> other) {
        std::vector<std::pair<size_t, size_t>> runs;
        forEachDifferingRun(one, other, [&](size_t begin, size_t end) { runs.emplace_back(begin, end); });
        return runs;
    };

    const std::vector<u8> old(80, 'o');
    // Differing bytes at these offsets, then gaps of each width around kJoinGap, from each offset in a word.
    std::vector<std::vector<size_t>> patterns = {{0}, {79}, {0, 79}, {5, 6, 7, 8, 9}};
    for (size_t start = 0; start < 8; ++start) {
        for (size_t gap = kJoinGap - 2; gap <= kJoinGap + 3; ++gap) {
            patterns.push_back({start, start + gap + 1});
            patterns.push_back({start, start + 1, start + 2, start + gap + 3, start + 2 * gap + 4});
        }
    }
    u32 random = 1;  // and at random, from sparse to everywhere
    for (int round = 0; round < 300; ++round) {
        std::vector<size_t> differing;
        for (size_t at = 0; at < old.size(); ++at) {
            random = random * 1103515245 + 12345;
            if ((random >> 16) % 8 < static_cast<u32>(round % 9)) differing.push_back(at);
        }
        if (!differing.empty()) patterns.push_back(differing);
    }
    EXPECT_TRUE(wordWise(old, old).empty());
    for (const std::vector<size_t>& differing : patterns) {
        std::vector<u8> now = old;
        for (const size_t at : differing) now[at] = 'n';
        for (const size_t length : {80u, 79u, 77u, 72u, 17u}) {
            const std::span<const u8> was = std::span(old).first(length);
            const std::span<const u8> is = std::span(now).first(length);
            EXPECT_EQ(wordWise(was, is), byteWise(was, is)) << differing.size() << " at " << differing.front();
        }
    }
}

}  // namespace
}  // namespace qrx::test
