// The pieces of a command's changes of size, kept as distances in blocks that can be read either way.
#include "kez/elements/piece_list.h"

#include <algorithm>
#include <cassert>

namespace qrx::kez {
void PieceList::push_back(const Piece& piece) {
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
        const u32 kept = piece.start - last_.end;
        moves_.written += kept;
        moves_.oldMove |= kept != 0;
    }
    moves_.growth += piece.growth();
    moves_.written += piece.length;
    (moves_.growth > 0 ? moves_.back : moves_.front) = true;
    last_ = piece;
    ++size_;
}

void PieceList::openBlock() {
    if (chunks_.empty() || chunks_.back().get() + kChunkSize - write_ < static_cast<ptrdiff_t>(kMostPerBlock)) {
        chunks_.push_back(std::make_unique_for_overwrite<u8[]>(kChunkSize));
        write_ = chunks_.back().get();
    }
    blocks_.push_back({.before = last_, .bytes = write_});
}

void PieceList::clear() { *this = PieceList(); }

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

PieceList::Reader::Reader(const PieceList& list, From from)
    : list_(list), forward_(from == From::First), block_(forward_ ? 0 : list.blocks_.size()) {}

void PieceList::Reader::load(size_t block) {
    list_.decode(block, pieces_);
    count_ = list_.countOf(block);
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
