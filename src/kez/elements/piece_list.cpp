// The pieces of a command's changes of size, kept as distances in blocks that can be read either way.
#include "kez/elements/piece_list.h"

#include <algorithm>

namespace qrx::kez {
// A chunk must have room for a block at its longest, 128 pieces of 20 bytes or 2560 in all. That
// is why push_back can write without a check and decode never has to change chunks.
void PieceList::openBlock() {
    if (chunks_.empty() || chunks_.back().get() + kChunkSize - write_ < static_cast<ptrdiff_t>(kMostPerBlock)) {
        chunks_.push_back(std::make_unique_for_overwrite<u8[]>(kChunkSize));
        write_ = chunks_.back().get();
    }
    blocks_.push_back({.before = last_, .bytes = write_});
}

// The chunks stay where they are on the heap, so write_ and the pointers in the blocks remain
// valid in their new owner.
void PieceList::swap(PieceList& other) noexcept {
    std::swap(chunks_, other.chunks_);
    std::swap(write_, other.write_);
    std::swap(blocks_, other.blocks_);
    std::swap(latest_, other.latest_);
    std::swap(last_, other.last_);
    std::swap(size_, other.size_);
    std::swap(moves_, other.moves_);
}

void PieceList::clear() { *this = PieceList(); }

// Index 300 is slot 44 of block 2. Unless that is the last block, all of it is decoded for the one
// piece, so a run of pieces is better read with a Reader.
Piece PieceList::operator[](size_t index) const {
    assert(index < size_);
    const size_t block = index / kBlockPieces;
    if (block + 1 == blocks_.size()) return latest_[index % kBlockPieces];
    std::array<Piece, kBlockPieces> pieces;
    decode(block, pieces);
    return pieces[index % kBlockPieces];
}

size_t PieceList::memoryHeld() const {
    return chunks_.size() * kChunkSize + chunks_.capacity() * sizeof(chunks_[0]) + blocks_.capacity() * sizeof(Block);
}

void PieceList::decode(size_t block, std::span<Piece> pieces) const {
    Piece piece = blocks_[block].before;
    const u8* at = blocks_[block].bytes;
    for (Piece& next : pieces.first(countOf(block))) {
        decodeNext(at, piece);
        next = piece;
    }
}

// Both positions start at 0, so the first call of next loads a block in either direction.
PieceList::Reader::Reader(const PieceList& list, From from)
    : list_(list), forward_(from == From::First), block_(forward_ ? 0 : list.blocks_.size()) {}

void PieceList::Reader::load(size_t block) {
    list_.decode(block, pieces_);
    count_ = list_.countOf(block);
}

// The list takes pieces only in ascending order, hence the sort.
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
