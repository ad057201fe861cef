// Moving the rest of a design file for a command's changes of size, each byte once, with the new bytes of the pieces
// put in place on the way.
#include <algorithm>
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

// The new file from the first piece on, in `order`: each piece's bytes, then what follows it in the old file up to the
// next piece.
//
// Runs that move to the front are copied first, in ascending order, and those that move to the back then, in descending
// order. No run then overwrites a source that is still to be read: one that moves to the front lands behind every
// earlier source that has not moved yet, since those move back or stay, and ahead of its own source and all later ones;
// the other way round for one that moves back. A piece's bytes are written in the pass of what follows them, since they
// reach into its source when it moves back.
template <typename Visit>
void forEachRun(std::span<const Piece> pieces, u32 fileSize, Pass order, Visit visit) {
    const auto runsOf = [&](size_t i, i64 shiftBefore) {
        const Piece& piece = pieces[i];
        const i64 shift = shiftBefore + piece.growth();
        const u32 keptEnd = i + 1 < pieces.size() ? pieces[i + 1].start : fileSize;
        return std::pair<Run, Run>{
            {static_cast<u32>(piece.start + shiftBefore), piece.length, true, piece.at,
             shift > 0 ? Pass::Back : Pass::Front},
            {static_cast<u32>(piece.end + shift), keptEnd - piece.end, false, piece.end, passOf(shift)}};
    };
    i64 shift = 0;
    if (order == Pass::Front) {
        for (size_t i = 0; i < pieces.size(); ++i) {
            const auto [bytes, kept] = runsOf(i, shift);
            visit(bytes);
            visit(kept);
            shift += pieces[i].growth();
        }
        return;
    }
    for (const Piece& piece : pieces) shift += piece.growth();
    for (size_t i = pieces.size(); i-- > 0;) {
        shift -= pieces[i].growth();
        const auto [bytes, kept] = runsOf(i, shift);
        visit(kept);
        visit(bytes);
    }
}

// Copies runs through two buffers: one that reads the old bytes in large pieces, and one that gathers what is to be
// written at one place. Reading early and writing late can only keep the order of `forEachRun` safe.
class Mover {
public:
    Mover(DesignFile& file, ByteStore& store, ProgressBar& bar) : file_(file), store_(store), bar_(bar) {}

    CondValue move(std::span<const Piece> pieces, u32 fileSize) {
        for (const Pass pass : {Pass::Front, Pass::Back}) {
            forEachRun(pieces, fileSize, pass, [&](const Run& run) {
                if (run.pass == pass) add(run, pass);
            });
            flush();
        }
        return status_;
    }

private:
    // In the front pass the buffer fills from its start and `destination_` is where that goes; in the back pass from
    // its end, and `destination_` is where that ends.
    void add(const Run& run, Pass pass) {
        if (run.length == 0) return;
        pass_ = pass;
        const bool forward = pass == Pass::Front;
        const u32 meets = forward ? run.destination : run.destination + run.length;
        if (used_ != 0 && meets != (forward ? destination_ + used_ : destination_ - used_)) flush();
        if (used_ == 0) destination_ = meets;
        for (u32 done = 0; done < run.length && status_.ok();) {
            if (used_ == kChunkSize) flush();
            const u32 length = std::min(run.length - done, kChunkSize - used_);
            const u32 at = forward ? done : run.length - done - length;
            const std::span<u8> target =
                std::span(buffer_).subspan(forward ? used_ : kChunkSize - used_ - length, length);
            if (run.stored) {
                const CondValue status = store_.read(run.source + at, target, forward);
                if (!status.ok()) status_ = status;
            } else {
                copyOld(run.source + at, target, forward);
            }
            used_ += length;
            done += length;
        }
    }

    void copyOld(u32 offset, std::span<u8> target, bool forward) {
        const auto length = static_cast<u32>(target.size());
        if (offset < oldAt_ || offset + length > oldAt_ + old_.size()) {
            const u32 end = offset + length;
            oldAt_ = forward ? offset : end - std::min(end, kChunkSize);
            old_.resize(forward ? std::max(length, std::min(kChunkSize, file_.size - offset)) : end - oldAt_);
            status_ = designFile_readBytes(file_, oldAt_, old_);
        }
        std::copy_n(old_.begin() + (offset - oldAt_), length, target.begin());
    }

    void flush() {
        if (used_ == 0) return;
        const bool forward = pass_ == Pass::Front;
        const u32 start = forward ? destination_ : destination_ - used_;
        const std::span<const u8> bytes = std::span(buffer_).subspan(forward ? 0 : kChunkSize - used_, used_);
        if (status_.ok()) status_ = designFile_put(file_, start, bytes);
        destination_ = forward ? destination_ + used_ : start;
        moved_ += used_;
        used_ = 0;
        progress_update(bar_, moved_);
    }

    DesignFile& file_;
    ByteStore& store_;
    ProgressBar& bar_;
    CondValue status_ = kSuccess;
    Pass pass_ = Pass::None;
    std::vector<u8> buffer_ = std::vector<u8>(kChunkSize);
    u32 used_ = 0;
    u32 destination_ = 0;
    std::vector<u8> old_;
    u32 oldAt_ = 0;
    u64 moved_ = 0;
};

}  // namespace

CondValue designFile_shiftTail(DesignFile& file, std::span<const Piece> pieces, ByteStore& store) {
    const u32 oldSize = file.size;
    i64 growth = 0;
    u64 total = 0;
    bool anyMoves = false;
    forEachRun(pieces, oldSize, Pass::Front, [&](const Run& run) {
        if (run.pass != Pass::None) total += run.length;
        anyMoves |= !run.stored && run.pass != Pass::None && run.length != 0;
    });
    for (const Piece& piece : pieces) growth += piece.growth();
    const auto newSize = static_cast<u32>(oldSize + growth);
    if (newSize > oldSize) {
        if (const CondValue status = designFile_setFileSize(file, newSize); !status.ok()) return status;
    }

    ProgressBar bar = anyMoves ? progress_start(total) : ProgressBar{};
    const CondValue status = Mover(file, store, bar).move(pieces, oldSize);
    if (anyMoves) progress_end(bar);
    if (!status.ok()) return designFile_noteWrite(file, status);
    return newSize < oldSize ? designFile_setFileSize(file, newSize) : kSuccess;
}

}  // namespace qrx::kez
