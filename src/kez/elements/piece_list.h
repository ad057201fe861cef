// The pieces of a command's changes of size: ranges of the file, ascending and apart, each with the bytes that are to
// take its place.
//
// A change of every element of a large file has a piece for each, so a piece is kept as its distances from the one
// before it, in no more bytes than each takes, and never copied once kept. The list is kept in blocks that each begin
// from a piece written out whole, so that it can be read from its end as quickly as from its start: a file that grows
// is moved from the back.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/integers.h"

namespace qrx::kez {

// A range of the file, and where the store keeps the bytes that are to take its place.
struct Piece {
    u32 start = 0;
    u32 end = 0;
    u32 length = 0;  // of the new bytes
    u32 at = 0;      // in the store

    i64 growth() const { return i64{length} - (end - start); }
    bool operator==(const Piece&) const = default;
};

class PieceList {
    static constexpr size_t kBlockPieces = 128;

    // Each distance is kept seven bits a byte, low bits first; the top bit of a byte says that more follow.
    static constexpr u32 kBitsPerByte = 7;
    static constexpr u8 kLowBits = 0x7F;
    static constexpr u8 kMoreFollow = 0x80;

public:
    PieceList() = default;
    // What a list is moved from is left empty.
    PieceList(PieceList&& other) noexcept { swap(other); }
    PieceList& operator=(PieceList&& other) noexcept {
        PieceList taken(std::move(other));
        swap(taken);
        return *this;
    }

    // The piece begins at or behind the end of the one before.
    void push_back(const Piece& piece) {
        assert(piece.start >= last_.end && piece.end >= piece.start);
        if (size_ % kBlockPieces == 0) openBlock();
        const u32 gap = piece.start - last_.end;
        const u32 stray = zigzag(piece.at - (last_.at + last_.length));
        const bool apart = gap != 0 || stray != 0;
        u8* at = put(write_, u64{piece.end - piece.start} << 1 | u64{apart});
        if (apart) {
            at = put(at, gap);
            at = put(at, stray);
        }
        write_ = put(at, piece.length);
        latest_[size_ % kBlockPieces] = piece;

        if (moves_.growth != 0) {
            moves_.written += gap;
            moves_.oldMove |= gap != 0;
        }
        moves_.growth += piece.growth();
        moves_.written += piece.length;
        (moves_.growth > 0 ? moves_.back : moves_.front) = true;
        last_ = piece;
        ++size_;
    }
    void clear();

    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    Piece back() const { return last_; }

    // One of the latest block comes at once; an earlier one is read from the start of its block.
    Piece operator[](size_t index) const;

    // What putting the new bytes of these pieces alone in place and moving the rest of the file takes, counted as the
    // list grows. Each piece's new bytes are written, and the old bytes behind it up to the next piece move when the
    // pieces up to it change the size; they move to the front where that shrinks, and to the back where it grows.
    struct Moves {
        i64 growth = 0;        // of all pieces
        u64 written = 0;       // bytes, but for the old ones behind the last piece
        bool oldMove = false;  // whether old bytes move, but for those behind the last piece
        bool front = false;    // whether new bytes go where the size shrinks or stays
        bool back = false;     // whether new bytes go where it grows
    };
    const Moves& moves() const { return moves_; }

    // What the list holds in memory.
    size_t memoryHeld() const;

    // Reads the pieces from the first on, or from the last back.
    class Reader {
    public:
        enum class From { First, Last };
        Reader(const PieceList& list, From from);

        // The next piece, or none at the end.
        const Piece* next() {
            if (forward_) {
                if (at_ == count_) {
                    if (block_ == list_.blocks_.size()) return nullptr;
                    load(block_++);
                    at_ = 0;
                }
                return &pieces_[at_++];
            }
            if (at_ == 0) {
                if (block_ == 0) return nullptr;
                load(--block_);
                at_ = count_;
            }
            return &pieces_[--at_];
        }

    private:
        void load(size_t block);

        const PieceList& list_;
        bool forward_;
        size_t block_ = 0;                          // the next to load, or when reading back one behind it
        std::array<Piece, kBlockPieces> pieces_{};  // of the block
        size_t count_ = 0;
        size_t at_ = 0;
    };

private:
    // Every block but the last holds kBlockPieces.
    struct Block {
        Piece before;  // the last of the block before, or zeros
        const u8* bytes = nullptr;
    };

    // No block is split between two chunks.
    static constexpr size_t kChunkSize = 64 * 1024;
    static constexpr size_t kMostPerPiece = 4 * 5;  // four distances of no more than 33 bits, seven bits a byte
    static constexpr size_t kMostPerBlock = kBlockPieces * kMostPerPiece;

    static u8* put(u8* at, u64 value) {
        for (; value > kLowBits; value >>= kBitsPerByte) *at++ = static_cast<u8>(value | kMoreFollow);
        *at++ = static_cast<u8>(value);
        return at;
    }

    static u64 take(const u8*& at) {
        u64 value = *at++;
        if (value <= kLowBits) return value;  // most distances
        value &= kLowBits;
        for (u32 shift = kBitsPerByte;; shift += kBitsPerByte) {
            const u8 byte = *at++;
            value |= static_cast<u64>(byte & kLowBits) << shift;
            if ((byte & kMoreFollow) == 0) return value;
        }
    }

    // A piece's bytes lie in the store mostly just behind those of the one before; a header's may lie anywhere. The
    // distance is taken round 2^32, as every place in the store fits in 32 bits.
    static u32 zigzag(u32 distance) { return (distance << 1) ^ static_cast<u32>(static_cast<i32>(distance) >> 31); }
    static u32 unzigzag(u32 value) { return (value >> 1) ^ (0 - (value & 1)); }

    // Most pieces begin where the one before ends and have their bytes just behind its bytes: the length of the range
    // says, in its lowest bit, whether the two distances for that follow, and the length of the new bytes comes last.
    static void decodeNext(const u8*& at, Piece& piece) {
        const u64 head = take(at);
        u32 gap = 0;
        u32 stray = 0;
        if ((head & 1) != 0) {
            gap = static_cast<u32>(take(at));
            stray = static_cast<u32>(take(at));
        }
        piece.start = piece.end + gap;
        piece.end = piece.start + static_cast<u32>(head >> 1);
        const u32 stored = piece.at + piece.length;
        piece.length = static_cast<u32>(take(at));
        piece.at = stored + unzigzag(stray);
    }

    size_t countOf(size_t block) const { return std::min(kBlockPieces, size_ - block * kBlockPieces); }
    void decode(size_t block, std::span<Piece> pieces) const;
    void openBlock();
    void swap(PieceList& other) noexcept;

    std::vector<std::unique_ptr<u8[]>> chunks_;
    u8* write_ = nullptr;  // in the last chunk
    std::vector<Block> blocks_;
    std::array<Piece, kBlockPieces> latest_{};  // those of the last block
    Piece last_;
    size_t size_ = 0;
    Moves moves_;
};

// Pieces that come in any order and join a list in order when they are settled. A header's piece is known when it
// ends, after those of the headers that it holds, so the pieces wait until no header is open round them.
class HeldPieces {
public:
    void push_back(const Piece& piece) { held_.push_back(piece); }

    // Every piece that comes after this lies behind all that are held.
    void settle() {
        if (!held_.empty()) settleHeld();
    }
    void clear();

    bool empty() const { return held_.empty() && list_.empty(); }
    const PieceList& list() const { return list_; }

private:
    void settleHeld();

    std::vector<Piece> held_;
    PieceList list_;
};

}  // namespace qrx::kez
