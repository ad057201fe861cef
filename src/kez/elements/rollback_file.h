// The rollback file on the disk: its header and batches of pieces, their checks, and what an open does with one that it
// finds. The layer that writes it is in rollback.h.
//
// The file is a header, then batches, each a BatchHeader and a body of pieces. A piece lies within one 512-byte
// sector of the design file, which a disk writes whole or not at all, and holds either the bytes that the command
// overwrites there (Kept, Cut) or a check of another version that it writes over them (Rewritten). Every kept byte is
// kept once, so the pieces that hold bytes never overlap.
//
// A batch is on the disk before the design file changes where its pieces lie. One that is cut short or fails its check
// was written after the last sync, so the design file never changed there: it and all that follow are ignored.
#pragma once

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "kez/support/fs_file.h"
#include "tools/bytes.h"

namespace qrx::kez::rollback_file {

inline constexpr u32 kMagic = fourCC("KZrp");
inline constexpr u32 kSector = 512;            // a piece lies within one
inline constexpr u32 kMostInBatch = 1u << 20;  // bytes of a batch's body, at most

// What a rollback file's header says of it. A retired one belongs to a command that has ended: its design file is on
// the disk. The stage is written alone when it retires, so the check leaves it out; one that was torn on the way still
// counts, and putting its pieces back makes the design file the old one, which is as sound as the new.
enum class Stage : u32 { Live = fourCC("live"), Retired = fourCC("done") };

struct Header {
    ul32 magic;
    ul32 stage;         // Stage
    ul32 salt;          // new with every command; the check of each of its batches includes it
    ul32 originalSize;  // of the design file when the command began
    ul64 device;        // of the design file
    ul64 node;
    ul32 check;  // of all above but the stage
};
static_assert(sizeof(Header) == 36);

struct BatchHeader {
    ul32 length;  // of the body that follows, at most kMostInBatch
    ul32 check;   // of the salt, the length and the body
};
static_assert(sizeof(BatchHeader) == 8);

enum class PieceKind : u16 {
    Kept = 1,       // the old bytes follow; `written` checks the bytes that the command writes over them
    Cut = 2,        // the old bytes follow; the command cut them off the end of the design file
    Rewritten = 3,  // no bytes follow; `written` checks a later version that the command writes over a kept piece
    Sized = 4,      // no bytes follow, and the length is 0; the offset is a size that the command gives the design file
};

struct PieceHeader {
    ul32 offset;  // in the design file
    ul16 length;  // 1 to 512, within one sector; 0 for Sized
    ul16 kind;    // PieceKind
    ul32 written;
};
static_assert(sizeof(PieceHeader) == 12);

// Two runs of changed bytes this close are kept as one piece: the bytes between cost less than a second piece's header.
inline constexpr size_t kJoinGap = sizeof(PieceHeader);

// The runs of bytes in which the two differ, ascending, as `visit(begin, end)`: those that no more than kJoinGap equal
// bytes part are one run. A word of eight bytes at a time: a run goes on through each following word that differs
// within its first six bytes, with no more than 7 + 5 equal bytes before them.
template <typename Visit>
void forEachDifferingRun(std::span<const u8> one, std::span<const u8> other, Visit visit) {
    constexpr size_t kWord = sizeof(u64);
    constexpr size_t kHead = 6;
    static_assert(kWord - 1 + kHead - 1 <= kJoinGap);
    constexpr bool kLittle = std::endian::native == std::endian::little;
    constexpr u64 kHeadMask = kLittle ? (u64{1} << (8 * kHead)) - 1 : ~((u64{1} << (8 * (kWord - kHead))) - 1);
    const size_t count = std::min(one.size(), other.size());
    const auto differenceAt = [&](size_t at) {  // zero in the bytes where the two are equal
        u64 a = 0;
        u64 b = 0;
        std::memcpy(&a, one.data() + at, sizeof a);
        std::memcpy(&b, other.data() + at, sizeof b);
        return a ^ b;
    };
    const auto equalBefore = [](u64 difference) {  // bytes before the first that differs
        return static_cast<size_t>((kLittle ? std::countr_zero(difference) : std::countl_zero(difference)) / 8);
    };
    const auto equalAfter = [](u64 difference) {  // bytes after the last that differs
        return static_cast<size_t>((kLittle ? std::countl_zero(difference) : std::countr_zero(difference)) / 8);
    };
    const auto goesOn = [&](size_t word) { return (differenceAt(word) & kHeadMask) != 0; };  // a run through it

    bool open = false;
    size_t begin = 0;
    size_t end = 0;
    const auto differ = [&](size_t first) {  // a differing byte, after all those noted
        if (open && first - end > kJoinGap) {
            visit(begin, end);
            open = false;
        }
        if (!open) begin = first;
        open = true;
    };
    size_t at = 0;
    while (at + kWord <= count) {
        u64 difference = differenceAt(at);  // of the last word that the run takes
        if (difference == 0) {
            at += kWord;
            continue;
        }
        differ(at + equalBefore(difference));
        at += kWord;
        if (at + kWord <= count && goesOn(at)) {
            // A long run, as a moved tail makes: two words at a time while both go on, and then one more.
            for (at += kWord; at + 2 * kWord <= count && goesOn(at) && goesOn(at + kWord);) at += 2 * kWord;
            if (at + kWord <= count && goesOn(at)) at += kWord;
            difference = differenceAt(at - kWord);
        }
        end = at - equalAfter(difference);
    }
    for (; at < count; ++at) {
        if (one[at] == other[at]) continue;
        differ(at);
        end = at + 1;
    }
    if (open) visit(begin, end);
}

// CRC-32C. It tells a batch that was cut short, left half written or written by another command from a sound one, and
// a piece of the design file that the command wrote from one that it did not write; a different one passes once in
// 2^32. `seed` is the check of the bytes before, so that a check is carried on over bytes that do not lie together. The
// processor's own instruction computes it, where it has one.
u32 checkOf(std::span<const u8> bytes, u32 seed = 0);

// The same check by a table, which any processor can compute.
u32 tableCheckOf(std::span<const u8> bytes, u32 seed = 0);

// FNV-1a, a word of eight bytes at a time, folded to 32 bits: the check of an earlier release's header, and of the
// name of a design file whose rollback file's name is shortened, which must stay as it is to be found.
u32 foldedCheckOf(std::span<const u8> bytes, u32 seed = 0);

Header headerFor(u32 salt, u32 originalSize, FileId design);
u32 batchCheck(u32 salt, std::span<const u8> body);

// Pieces gathered into batches, as they are appended to the rollback file.
class Batches {
public:
    explicit Batches(u32 salt) : salt_(salt) {}

    // `old` holds the old bytes of a Kept or Cut piece, and is empty for the others.
    void add(u32 offset, PieceKind kind, u32 length, u32 written, std::span<const u8> old);
    bool empty() const { return bytes_.empty(); }

    // Room for the pieces that keep so many bytes, a piece in each of their sectors, and for their batches, made at
    // once rather than as they grow: what a change of every one of them takes, as the move of a file's tail does.
    void reserveFor(size_t kept);

    // The batches, the last one closed.
    std::span<const u8> finish();

private:
    void close();

    u32 salt_;
    std::vector<u8> bytes_;
    size_t open_ = 0;  // where the open batch's header is, if one is open
    bool isOpen_ = false;
};

// Its name goes while the lock is still held, so that an editor that takes the lock next has the name's file or none.
void discard(FsFile& file);

// The rollback file stops counting before it goes, so that no removal that is lost in a power cut can bring it back;
// and it stays recognisable as one, so that a file that the name leads to and that is not one is never taken for it.
// `marked` tells whether its stage says so, synced or not.
CondValue retire(FsFile& file, bool& marked);

// Opens and locks a file that has the name already. A lock that was taken on a file that its owner had just removed
// holds nothing, so the name is opened anew; a name that keeps leading elsewhere holds no file to lock (NOFILE).
// LOCKED when another holds the lock.
CondValue openLocked(FsFile& file);

// What an open, locked file of the rollback file's name is to the design file.
enum class Found {
    Live,     // its rollback file, of a stopped command
    Spent,    // holds nothing to undo: retired by a command that ended, or with its first header unfinished
    Foreign,  // no rollback file: the user's
    Suspect,  // a rollback file, or some file, that may not touch the design file
};
Found classify(FsFile& file, const FsFile& design, Header& header);

// A sound piece of a live rollback file. Its bytes, the old ones of a Kept or Cut piece, last until the next piece.
struct Piece {
    u32 offset = 0;
    u32 length = 0;
    PieceKind kind = PieceKind::Kept;
    u32 written = 0;
    std::span<const u8> bytes;
};

// Visits the sound pieces of a live rollback file in the order written, one batch read at a time, so that a file of
// any length costs no more memory than a batch; `visit` answers false to stop. The status says why reading failed.
CondValue forEachPiece(FsFile& file, const Header& header, const std::function<bool(const Piece&)>& visit);

// Whether the design file is the one that the command left, as far as the pieces tell: its size is its old one or one
// that the command gave it, and each piece holds there the old bytes or a version that the command wrote, unless the
// command cut it off; past the cut, zeros too, where an undo that stopped had not yet put the bytes back.
Outcome<bool> isLeftByCommand(FsFile& design, FsFile& file, const Header& header);

// Whether the design file has its old size and every piece its old bytes: the command never changed it on the disk.
Outcome<bool> isAsBefore(FsFile& design, FsFile& file, const Header& header);

// Puts every piece back into the design file, gives it its old size and syncs it. `changed` tells whether that took a
// change.
CondValue applyPieces(FsFile& design, FsFile& file, const Header& header, bool& changed);

}  // namespace qrx::kez::rollback_file
