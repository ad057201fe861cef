// The pieces of a command's changes of size, kept as distances in blocks that can be read either way.
#include "kez/elements/piece_list.h"

#include <algorithm>
#include <cassert>

namespace qrx::kez {
namespace {

constexpr u32 kBitsPerByte = PieceList::kBitsPerByte;
constexpr u8 kLowBits = PieceList::kLowBits;
constexpr u8 kMoreFollow = PieceList::kMoreFollow;

// A piece's bytes lie in the store mostly just behind those of the piece before; a header's may lie anywhere. The
// distance is taken round 2^32, as every place in the store fits in 32 bits.
u32 zigzag(u32 distance) { return (distance << 1) ^ static_cast<u32>(static_cast<i32>(distance) >> 31); }

u8* put(u8* at, u32 value) {
    for (; value > kLowBits; value >>= kBitsPerByte) *at++ = static_cast<u8>(value | kMoreFollow);
    *at++ = static_cast<u8>(value);
    return at;
}

}  // namespace

void PieceList::push_back(const Piece& piece) {
    assert(piece.start >= last_.end && piece.end >= piece.start);
    if (blocks_.empty() || blocks_.back().count == kBlockPieces) {
        if (chunks_.empty() || kChunkSize - chunkUsed_ < kMostPerBlock) {
            chunks_.push_back(std::make_unique_for_overwrite<u8[]>(kChunkSize));
            chunkUsed_ = 0;
        }
        blocks_.push_back({.before = last_, .bytes = chunks_.back().get() + chunkUsed_});
    }
    u8* const begin = chunks_.back().get() + chunkUsed_;
    u8* at = put(begin, piece.start - last_.end);
    at = put(at, piece.end - piece.start);
    at = put(at, piece.length);
    at = put(at, zigzag(piece.at - (last_.at + last_.length)));
    chunkUsed_ += static_cast<size_t>(at - begin);
    Block& block = blocks_.back();
    block.length += static_cast<u32>(at - begin);
    latest_[block.count++] = piece;
    last_ = piece;
    ++size_;
}

void PieceList::clear() { *this = PieceList(); }

Piece PieceList::operator[](size_t index) const {
    assert(index < size_);
    const size_t block = index / kBlockPieces;
    if (block + 1 == blocks_.size()) return latest_[index % kBlockPieces];
    std::array<Piece, kBlockPieces> pieces;
    decode(blocks_[block], pieces);
    return pieces[index % kBlockPieces];
}

size_t PieceList::memoryHeld() const {
    return chunks_.size() * kChunkSize + chunks_.capacity() * sizeof(chunks_[0]) + blocks_.capacity() * sizeof(Block);
}

void PieceList::decode(const Block& block, std::span<Piece> pieces) {
    Piece piece = block.before;
    const u8* at = block.bytes;
    for (Piece& next : pieces.first(block.count)) {
        decodeNext(at, piece);
        next = piece;
    }
}

PieceList::Reader::Reader(const PieceList& list, From from)
    : list_(list), forward_(from == From::First), block_(forward_ ? 0 : list.blocks_.size()) {}

void PieceList::Reader::load(size_t block) {
    decode(list_.blocks_[block], pieces_);
    count_ = list_.blocks_[block].count;
}

void HeldPieces::settleHeld() {
    std::ranges::sort(held_, {}, &Piece::start);
    for (const Piece& piece : held_) list_.push_back(piece);
    held_.clear();
}

void HeldPieces::clear() {
    held_.clear();
    list_.clear();
}

}  // namespace qrx::kez
