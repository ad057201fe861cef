// Moving the rest of a design file for a command's changes of size, each byte once, with the new bytes of the pieces
// put in place on the way.
#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "kez/elements/design_change.h"
#include "kez/support/progress.h"

namespace qrx::kez {
namespace {

constexpr u32 kChunkSize = 256 * 1024;

CondValue designFile_setFileSize(DesignFile& file, u32 size) {
    const CondValue status = fs_blockSetEnd(file.records.data, size);
    if (status.ok()) file.size = size;
    return designFile_noteWrite(file, status);
}

enum class Pass { None, Front, Back };

// A stretch of the new file: bytes of a piece, which the store has at `source`, or bytes that the old file has there.
struct Run {
    u32 destination = 0;
    u32 length = 0;
    bool stored = false;
    u32 source = 0;
    Pass pass = Pass::None;
};

Pass passOf(i64 shift) { return shift < 0 ? Pass::Front : shift > 0 ? Pass::Back : Pass::None; }

// The pieces of two lists that lie apart, read as one list, from the first on or from the last back.
class Pieces {
public:
    Pieces(const PieceList& pieces, const PieceList& more, PieceList::Reader::From from)
        : forward_(from == PieceList::Reader::From::First), readers_{{{pieces, from}, {more, from}}} {
        for (size_t i = 0; i < readers_.size(); ++i) waiting_[i] = readers_[i].next();
    }

    // The next piece, or none at the end.
    const Piece* next() {
        const bool second = waiting_[1] && (!waiting_[0] || (waiting_[1]->start < waiting_[0]->start) == forward_);
        const size_t i = second ? 1 : 0;
        if (waiting_[i] == nullptr) return nullptr;
        piece_ = *waiting_[i];
        waiting_[i] = readers_[i].next();
        return &piece_;
    }

private:
    bool forward_;
    std::array<PieceList::Reader, 2> readers_;
    std::array<const Piece*, 2> waiting_{};
    Piece piece_;
};

// The new file from the first piece on, in `order`: each piece's bytes, then what follows it in the old file up to the
// next piece. `growth` is that of all pieces together.
//
// Runs that move to the front are copied first, in ascending order, and those that move to the back then, in descending
// order. No run then overwrites a source that is still to be read: one that moves to the front lands behind every
// earlier source that has not moved yet, since those move back or stay, and ahead of its own source and all later ones;
// the other way round for one that moves back. A piece's bytes are written in the pass of what follows them, since they
// reach into its source when it moves back.
template <Pass order, typename Walk, typename Visit>
void forEachRunOf(Walk& walk, u32 fileSize, i64 growth, Visit visit) {
    const auto runsOf = [](const Piece& piece, i64 shiftBefore, u32 keptEnd) {
        const i64 shift = shiftBefore + piece.growth();
        return std::pair<Run, Run>{
            {static_cast<u32>(piece.start + shiftBefore), piece.length, true, piece.at,
             shift > 0 ? Pass::Back : Pass::Front},
            {static_cast<u32>(piece.end + shift), keptEnd - piece.end, false, piece.end, passOf(shift)}};
    };
    if constexpr (order == Pass::Front) {
        i64 shift = 0;
        const Piece* next = walk.next();
        for (Piece piece; next != nullptr;) {
            piece = *next;
            next = walk.next();
            const auto [bytes, kept] = runsOf(piece, shift, next ? next->start : fileSize);
            visit(bytes);
            visit(kept);
            shift += piece.growth();
        }
    } else {
        i64 shift = growth;
        u32 keptEnd = fileSize;
        for (const Piece* piece = walk.next(); piece != nullptr; piece = walk.next()) {
            shift -= piece->growth();
            const auto [bytes, kept] = runsOf(*piece, shift, keptEnd);
            visit(kept);
            visit(bytes);
            keptEnd = piece->start;
        }
    }
}

// The same for the pieces of both lists; one that is alone is read without a look at the other.
template <Pass order, typename Visit>
void forEachRun(const PieceList& pieces, const PieceList& more, u32 fileSize, i64 growth, Visit visit) {
    constexpr auto from = order == Pass::Front ? PieceList::Reader::From::First : PieceList::Reader::From::Last;
    if (pieces.empty() || more.empty()) {
        PieceList::Reader walk(more.empty() ? pieces : more, from);
        forEachRunOf<order>(walk, fileSize, growth, visit);
    } else {
        Pieces walk(pieces, more, from);
        forEachRunOf<order>(walk, fileSize, growth, visit);
    }
}

// Copies runs through two buffers: one that reads the old bytes in large pieces, and one that gathers what is to be
// written at one place. Reading early and writing late can only keep the order of `forEachRun` safe. Both go to the
// file past its window, which would only add a copy each way. Each pass is a function of its own, in which the way
// that the buffers fill is known as it is compiled.
class Mover {
public:
    Mover(DesignFile& file, ByteStore& store, ProgressBar& bar) : file_(file), store_(store), bar_(bar) {}

    // Only the passes that some run takes are walked.
    CondValue move(const PieceList& pieces, const PieceList& more, u32 fileSize, i64 growth,
                   std::span<const Pass> passes) {
        for (const Pass pass : passes) {
            if (pass == Pass::Front) walk<Pass::Front>(pieces, more, fileSize, growth);
            if (pass == Pass::Back) walk<Pass::Back>(pieces, more, fileSize, growth);
        }
        return status_;
    }

private:
    template <Pass pass>
    void walk(const PieceList& pieces, const PieceList& more, u32 fileSize, i64 growth) {
        forEachRun<pass>(pieces, more, fileSize, growth, [&](const Run& run) {
            if (run.pass == pass) add<pass>(run);
        });
        flush<pass>();
    }

    // In the front pass the buffer fills from its start and `destination_` is where that goes; in the back pass from
    // its end, and `destination_` is where that ends.
    template <Pass pass>
    void add(const Run& run) {
        constexpr bool forward = pass == Pass::Front;
        if (run.length == 0) return;
        const u32 meets = forward ? run.destination : run.destination + run.length;
        if (used_ != 0 && meets != (forward ? destination_ + used_ : destination_ - used_)) flush<pass>();
        if (used_ == 0) destination_ = meets;
        for (u32 done = 0; done < run.length && status_.ok();) {
            if (used_ == kChunkSize) flush<pass>();
            const u32 length = std::min(run.length - done, kChunkSize - used_);
            const u32 at = forward ? done : run.length - done - length;
            copy<pass>(run, at, buffer().subspan(forward ? used_ : kChunkSize - used_ - length, length));
            used_ += length;
            done += length;
        }
    }

    // The bytes of a run from `at` on, as many as the target takes.
    template <Pass pass>
    void copy(const Run& run, u32 at, std::span<u8> target) {
        if (!run.stored) return copyOld<pass>(run.source + at, target);
        const CondValue status = store_.read(run.source + at, target, pass == Pass::Front);
        if (!status.ok()) status_ = status;
    }

    std::span<u8> buffer() { return {buffer_.get(), kChunkSize}; }

    template <Pass pass>
    void copyOld(u32 offset, std::span<u8> target) {
        const auto length = static_cast<u32>(target.size());
        if (offset < oldAt_ || offset + length > oldAt_ + oldSize_) readOld<pass>(offset, length);
        std::copy_n(old_.get() + (offset - oldAt_), length, target.begin());
    }

    // Reads the old bytes of the range and as many more in the direction of the pass as a chunk holds.
    template <Pass pass>
    void readOld(u32 offset, u32 length) {
        constexpr bool forward = pass == Pass::Front;
        const u32 end = offset + length;
        oldAt_ = forward ? offset : end - std::min(end, kChunkSize);
        oldSize_ = forward ? std::max(length, std::min(kChunkSize, file_.size - offset)) : end - oldAt_;
        if (oldSize_ > oldCapacity_) {
            old_ = std::make_unique_for_overwrite<u8[]>(oldSize_);
            oldCapacity_ = oldSize_;
        }
        status_ = designFile_readPast(file_, oldAt_, {old_.get(), oldSize_});
    }

    template <Pass pass>
    void flush() {
        constexpr bool forward = pass == Pass::Front;
        if (used_ == 0) return;
        const u32 start = forward ? destination_ : destination_ - used_;
        const std::span<const u8> bytes = buffer().subspan(forward ? 0 : kChunkSize - used_, used_);
        if (status_.ok()) status_ = designFile_putPast(file_, start, bytes);
        destination_ = forward ? destination_ + used_ : start;
        moved_ += used_;
        used_ = 0;
        progress_update(bar_, moved_);
    }

    DesignFile& file_;
    ByteStore& store_;
    ProgressBar& bar_;
    CondValue status_ = kSuccess;
    // Neither buffer is cleared first: only what has been copied in is read.
    std::unique_ptr<u8[]> buffer_ = std::make_unique_for_overwrite<u8[]>(kChunkSize);
    u32 used_ = 0;
    u32 destination_ = 0;
    std::unique_ptr<u8[]> old_;
    u32 oldCapacity_ = 0;
    u32 oldSize_ = 0;
    u32 oldAt_ = 0;
    u64 moved_ = 0;
};

// What the move takes. The runs of a list alone were counted as it grew; with the pieces of another among its own, they
// are counted by a walk.
struct Moves {
    i64 growth = 0;
    u64 written = 0;
    bool oldMove = false;
    std::vector<Pass> passes;
};

Moves movesOf(const PieceList& pieces, const PieceList& more, u32 fileSize) {
    Moves moves;
    std::array<bool, 3> taken{};  // by Pass
    if (pieces.empty() || more.empty()) {
        const PieceList& alone = more.empty() ? pieces : more;
        const PieceList::Moves& counted = alone.moves();
        const u32 behind = alone.empty() ? 0 : fileSize - alone.back().end;
        moves.growth = counted.growth;
        moves.written = counted.written + (counted.growth != 0 ? behind : 0);
        moves.oldMove = counted.oldMove || (counted.growth != 0 && behind != 0);
        taken[static_cast<size_t>(Pass::Front)] = counted.front;
        taken[static_cast<size_t>(Pass::Back)] = counted.back;
    } else {
        // The front pass needs no growth of all pieces together; its last run ends where the new file does.
        u32 newSize = fileSize;
        forEachRun<Pass::Front>(pieces, more, fileSize, 0, [&](const Run& run) {
            if (run.pass != Pass::None) moves.written += run.length;
            moves.oldMove |= !run.stored && run.pass != Pass::None && run.length != 0;
            taken[static_cast<size_t>(run.pass)] = true;
            newSize = run.destination + run.length;
        });
        moves.growth = i64{newSize} - fileSize;
    }
    for (const Pass pass : {Pass::Front, Pass::Back}) {
        if (taken[static_cast<size_t>(pass)]) moves.passes.push_back(pass);
    }
    return moves;
}

}  // namespace

CondValue designFile_shiftTail(DesignFile& file, const PieceList& pieces, const PieceList& more, ByteStore& store) {
    const u32 oldSize = file.size;
    const Moves moves = movesOf(pieces, more, oldSize);
    const auto newSize = static_cast<u32>(oldSize + moves.growth);
    if (newSize > oldSize) {
        if (const CondValue status = designFile_setFileSize(file, newSize); !status.ok()) return status;
    }

    ProgressBar bar = moves.oldMove ? progress_start(moves.written) : ProgressBar{};
    const CondValue status = Mover(file, store, bar).move(pieces, more, oldSize, moves.growth, moves.passes);
    if (moves.oldMove) progress_end(bar);
    if (!status.ok()) return designFile_noteWrite(file, status);
    return newSize < oldSize ? designFile_setFileSize(file, newSize) : kSuccess;
}

}  // namespace qrx::kez
