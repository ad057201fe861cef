// Changing a design file: writing an element back, and the changes of size that move the rest of the file.
//
// Every change of size is a list of ranges of the file, ascending and apart, each to be replaced by other bytes (none
// for a removal). A SizePlan gathers them with the headers round them, and `designFile_shiftTail` then moves each other
// byte once. The new bytes wait in a ByteStore, so that a change of every element of a large file holds no more memory
// than one of a few.
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "kez/elements/complex_header.h"
#include "kez/elements/design_file.h"
#include "kez/support/byte_store.h"
#include "kez/support/progress.h"

namespace qrx::kez {
namespace {

constexpr u32 kChunkSize = 256 * 1024;

// Keeps the first failure for designFile_flush, so that none is lost to a caller that has no status to answer.
void keepFailure(DesignFile& file, CondValue status) {
    if (!status.ok() && file.writeStatus.ok()) file.writeStatus = status;
}

// The same, answering success or the failure.
CondValue noteWrite(DesignFile& file, CondValue status) {
    keepFailure(file, status);
    return status.ok() ? kSuccess : status;
}

// Every write of the design file goes through the window into the rollback, which holds it for the command. The callers
// tell the rollback what they write.
CondValue put(DesignFile& file, u32 offset, ByteView bytes) {
    return noteWrite(file, fs_blockPut(file.records.data, offset, bytes));
}

CondValue designFile_setFileSize(DesignFile& file, u32 size) {
    const CondValue status = fs_blockSetEnd(file.records.data, size);
    if (status.ok()) file.size = size;
    return noteWrite(file, status);
}

// ---- All or nothing ----

// After a failure: the command's changes are taken back, and what the editor knew of the file is read anew.
void undoCommand(DesignFile& file) {
    const u32 number = std::max(file.current.number(), u32{1});
    rollback_undo(file.rollback, file.records.data);
    if (file.rollback.state == Rollback::State::Stranded) {
        msgFac_signal(kDgn<"UNDOFAILED">, fs_fileGetPath(designFile_fsFile(file)));
    }
    file.size = static_cast<u32>(fs_fileSize(designFile_fsFile(file)).value);
    file.endOfDesign.reset();
    file.tables = {};
    fs_recordCut(file.records, 0);
    file.current = ElementContext(file);
    // The command answers the failure that undid it. Where the file cannot be read now, the element that is current
    // is one before, or none, and the next command finds its own anew.
    static_cast<void>(designFile_position(file, 1));
    designFile_reindex(file, {1, 0}, kMaxDesignFileSize);
    static_cast<void>(designFile_position(file, number));
}

// Answers the status of a change, or else a failed read of what the change has left, which is kept for the flush too.
CondValue readAfterChange(DesignFile& file, CondValue status, CondValue read) {
    designFile_noteReadFailure(file, read);
    return status.ok() && designFile_readFailed(read) ? read : status;
}

// ---- A new length word ----

// Follows two chains of elements until they are one. Answers where, or the greatest offset when either ends first.
u32 meetingOffset(DesignFile& file, u32 first, u32 second) {
    ElementContext probe(file);
    while (first != second) {
        u32& behind = first < second ? first : second;
        if (!probe.readAt(behind, 0).ok()) return kMaxDesignFileSize;
        behind = probe.end();
    }
    return first;
}

// After an element's length has changed in place, other bytes are elements, but only until the new chain finds back
// into the old one. Reading no further than that keeps the deletion of many complex elements linear.
void rechain(DesignFile& file, ElementPlace place, u32 oldSize) {
    const bool wasMarker = oldSize == kWordSize;
    const u32 end = wasMarker ? kMaxDesignFileSize : meetingOffset(file, place.offset, place.offset + oldSize);
    designFile_reindex(file, place, end);
    file.endOfDesign.reset();
}

// ---- Moving each byte once ----

// A range of the file, and where the store keeps the bytes that are to take its place.
struct Piece {
    u32 start = 0;
    u32 end = 0;
    u32 length = 0;  // of the new bytes
    u32 at = 0;      // in the store

    i64 growth() const { return i64{length} - (end - start); }
};

// Tells the rollback what the pieces write: one element that keeps its size, or more.
void noteWhatPiecesWrite(DesignFile& file, std::span<const Piece> pieces) {
    const bool one = pieces.size() == 1 && pieces.front().growth() == 0;
    rollback_noteWrite(file.rollback, one ? Written::OneElement : Written::Moved);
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
        if (status_.ok()) status_ = put(file_, start, bytes);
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

// Puts the bytes of each piece in place of its range and moves everything between and behind them. The file gets its
// room before anything moves when it grows, and is cut when all has moved when it shrinks.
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
    if (!status.ok()) return noteWrite(file, status);
    return newSize < oldSize ? designFile_setFileSize(file, newSize) : kSuccess;
}

// ---- Planning ----

// The end of an element's bytes in the file, which may cut it off.
u32 storedEnd(const ElementContext& element) {
    return std::min(element.offset() + element.storedSize(), element.file().size);
}

// The tables hold an element whose change waits as it is to be, where the file still has it, as they would hold it
// after a change that is made at once.
void indexWaiting(const ElementContext& element) {
    DesignFile& file = element.file();
    file.tables.cells.forget(element.offset(), element.offset() + std::max(element.size(), element.storedSize()));
    designFile_indexElement(element);
}

// Why the current element cannot be changed; success when it can.
CondValue checkChangeable(DesignFile& file) {
    if (designFile_isReadOnly(file)) return kFs<"READONLY">;
    if (file.current.number() == 0) return kDgn<"NOELEM">;
    return file.current.isEndOfDesign() ? kDgn<"EOD"> : kSuccess;
}

// Ends a change of size: nothing of it stays in the window, and what moved is read anew. A failure, of that read too,
// undoes the command.
CondValue settle(DesignFile& file, ElementPlace first, CondValue status) {
    if (status.ok()) status = fs_blockFlush(file.records.data);
    if (status.ok()) {
        designFile_reindex(file, first, kMaxDesignFileSize);
        const CondValue reloaded = designFile_reloadFrom(file, first.number);
        if (designFile_readFailed(reloaded)) status = reloaded;
    }
    if (!status.ok()) {
        keepFailure(file, status);
        undoCommand(file);
    }
    return status;
}

}  // namespace

// Walks the file once, from the outermost header round the first element that changes to the last, and adds up for
// every header that it passes by how much the elements in it change. It keeps a nest of its own, since headers that are
// too deep for that of a context must stay right too.
class SizePlan {
public:
    explicit SizePlan(DesignFile& file, SizeChanges::Reads reads = SizeChanges::Reads::AsBefore)
        : file_(file), reads_(reads), probe_(file) {}

    SizeChanges::Reads reads() const { return reads_; }
    i64 growth() const { return growth_; }

    // Whether the element of this number is the one that was added last.
    bool holds(u32 number) const {
        return passed_ && probe_.number() == number && !changes_.empty() && changes_.back().start == probe_.offset();
    }

    // Gives the element the bytes that were added for it last, if it was.
    void giveWaitingChange(ElementContext& element) {
        if (!holds(element.number())) return;
        std::array<u8, kMaxElementSize> bytes{};
        const std::span<u8> waiting = std::span(bytes).first(changes_.back().length);
        if (store_.read(changes_.back().at, waiting, true).ok()) element.takeBytes(waiting);
    }

    // Where the walk begins. Only the first call counts.
    CondValue start(const ElementContext& first) {
        if (started_) return kSuccess;
        const CondValue status = first.isNested()
                                     ? probe_.readAt(first.enclosing()[0].offset, first.enclosing()[0].number)
                                     : probe_.readAt(first.offset(), first.number());
        started_ = status.ok();
        return status;
    }

    // The element of this number, behind all that were added before or the last of them, is to have these bytes; none
    // remove it. NOSPACE, with nothing noted, when a header round it could not count the change or the file would grow
    // too large.
    CondValue add(u32 number, std::span<const u8> bytes) {
        if (!holds(number)) return note(number, bytes);
        const Piece last = withdrawLast();
        const CondValue status = note(number, bytes);
        if (!status.ok()) renote(number, last);
        return status;
    }

    // Makes every change that was added, and starts anew. What moved is read anew; the caller chooses the current
    // element.
    CondValue apply() {
        if (changes_.empty()) return kSuccess;
        close(std::numeric_limits<i64>::max(), false);
        std::vector<Piece> pieces = std::move(changes_);
        if (!headerPieces_.empty()) {
            const size_t elements = pieces.size();
            std::ranges::sort(headerPieces_, {}, &Piece::start);
            pieces.insert(pieces.end(), headerPieces_.begin(), headerPieces_.end());
            std::ranges::inplace_merge(pieces, pieces.begin() + static_cast<ptrdiff_t>(elements), {}, &Piece::start);
        }
        ByteStore store = std::move(store_);
        const ElementPlace first = first_;
        const bool failed = failed_;
        reset();
        if (failed) return kDgn<"NOSPACE">;
        if (!store.status().ok()) return store.status();

        // All is planned. From here on the file is written, from first.offset on and nowhere before.
        noteWhatPiecesWrite(file_, pieces);
        return settle(file_, first, designFile_shiftTail(file_, pieces, store));
    }

private:
    // A header whose elements are being passed. The walk sees the nest as a reading of the file would after each
    // change: the elements that a header holds are those that it holds then, and a complex element ends with the first
    // of those round it that does. Every header counts the whole change of each element that it holds, so that its end
    // moves with `growth_`: `key` is its end less `growth_`, and `reach` the least key of it and those round it.
    struct OpenHeader {
        ElementContext header;  // with the bytes that it is to have
        i64 key = 0;
        i64 reach = 0;
        i64 growthBefore = 0;            // when it opened, its own change made
        std::optional<size_t> replaced;  // its change, when it has one of its own
    };

    // What noting the last change did beyond the walk, so that it can be taken back when its element is added again.
    struct LastPass {
        i64 growthBefore = 0;
        bool failedBefore = false;
        std::vector<OpenHeader> closed;                            // innermost first
        size_t headerPieces = 0;                                   // before it
        std::vector<std::pair<u32, std::vector<u8>>> overwritten;  // bytes of replaced headers in the store, before
        bool opened = false;                                       // it opened a header of its own
    };

    CondValue note(u32 number, std::span<const u8> bytes) {
        if (const CondValue status = walkTo(number); !status.ok()) return status;
        closeBefore(probe_);
        const i32 change = static_cast<i32>(bytes.size()) - static_cast<i32>(probe_.size());
        if (growth_ + change > i64{kMaxDesignFileSize} - file_.size || !canCount(change)) return kDgn<"NOSPACE">;

        const std::optional<u32> at = keep(bytes);
        if (!at) return store_.status().ok() ? kDgn<"NOSPACE"> : store_.status();
        if (changes_.empty()) first_ = {number, probe_.offset()};
        changes_.push_back({probe_.offset(), storedEnd(probe_), static_cast<u32>(bytes.size()), *at});
        last_ = LastPass{.growthBefore = growth_, .failedBefore = failed_, .headerPieces = headerPieces_.size()};
        pass(probe_, change, bytes);
        passed_ = true;
        return kSuccess;
    }

    // Takes the last change back, as if its element had not been reached yet. Its bytes stay in the store.
    Piece withdrawLast() {
        LastPass last = std::exchange(last_, {});
        if (last.opened) open_.pop_back();
        for (auto closed = last.closed.rbegin(); closed != last.closed.rend(); ++closed) open_.push_back(*closed);
        for (auto put = last.overwritten.rbegin(); put != last.overwritten.rend(); ++put) {
            store_.overwrite(put->first, put->second);
        }
        growth_ = last.growthBefore;
        failed_ = last.failedBefore;
        headerPieces_.resize(last.headerPieces);
        const Piece piece = changes_.back();
        changes_.pop_back();
        passed_ = false;
        return piece;
    }

    // Notes a change that was taken back once more. Noting depends on nothing but the plan, which is as it was when it
    // was noted first, so it succeeds again and comes to the same.
    void renote(u32 number, const Piece& piece) {
        std::array<u8, kMaxElementSize> bytes{};
        const std::span<u8> old = std::span(bytes).first(piece.length);
        if (!store_.read(piece.at, old, true).ok() || !note(number, old).ok()) failed_ = true;
    }

    void reset() {
        started_ = passed_ = failed_ = false;
        growth_ = 0;
        changes_.clear();
        headerPieces_.clear();
        store_ = ByteStore();
        open_.clear();
        last_ = {};
    }

    // Passes every element before the one of that number, at which the probe then is.
    CondValue walkTo(u32 number) {
        while (probe_.number() < number) {
            if (!passed_) {
                closeBefore(probe_);
                pass(probe_, 0, std::nullopt);
            }
            passed_ = false;
            if (const CondValue status = probe_.step(); !status.ok()) return status;
        }
        return probe_.number() == number && !passed_ ? kSuccess : kDgn<"NOTFOUND">;
    }

    // Whether every header round the probe could count a change of its size, with the changes that it has already.
    bool canCount(i32 change) const {
        if (change == 0) return true;
        for (const OpenHeader& open : open_) {
            ElementContext trial = open.header;
            if (!adjustCount(trial, growth_ - open.growthBefore + counted(open, probe_, change))) return false;
        }
        return true;
    }

    // A header that ends inside an element that shrinks cannot lose more of it than it holds, or it would lose others.
    static i64 counted(const OpenHeader& open, const ElementContext& element, i32 change) {
        return std::max<i64>(change, i64{element.offset()} - open.key);
    }

    // Positions in the store are 32 bits wide: each element and each header has one piece at most, so all pieces
    // together hold less than twice the largest file.
    std::optional<u32> keep(std::span<const u8> bytes) {
        const u64 at = store_.append(bytes);
        if (!store_.status().ok() || !std::in_range<u32>(at + bytes.size())) return std::nullopt;
        return static_cast<u32>(at);
    }

    // Every open header holds the element, since those that end before it have been closed. Once it has changed, those
    // that end where it begins now are closed: one that it holds is no longer theirs. `replacement` holds the bytes
    // that the element is to have when it has just been added.
    void pass(const ElementContext& element, i32 change, std::optional<std::span<const u8>> replacement) {
        growth_ += change;
        close(i64{element.offset()} - change, true);
        if (replacement && replacement->empty()) return;  // what it held belongs to the headers round it
        if (element.extent() <= element.size() && !replacement) return;
        OpenHeader header{.header = element, .growthBefore = growth_};
        if (replacement) {
            header.replaced = changes_.size() - 1;
            header.header.takeBytes(*replacement);
        }
        const ElementContext& now = header.header;
        if (now.extent() <= now.size()) return;
        header.key = i64{element.offset()} + now.extent() - change;
        header.reach = open_.empty() ? header.key : std::min(header.key, open_.back().reach);
        open_.push_back(std::move(header));
        if (replacement) last_.opened = true;
    }

    void closeBefore(const ElementContext& element) { close(element.offset(), false); }

    // Closes the headers that end by the place that has this key, innermost first. After a change, those that end
    // inside the element that changed count its loss only as far as they hold it.
    void close(i64 key, bool afterChange) {
        for (; !open_.empty() && open_.back().reach <= key; open_.pop_back()) {
            OpenHeader& open = open_.back();
            const i64 unheld = afterChange ? std::max<i64>(0, key - open.key) : 0;
            const i64 total = growth_ - open.growthBefore + unheld;
            if (afterChange) last_.closed.push_back(open);
            if (total != 0) adjust(open, static_cast<i32>(total));
        }
    }

    // Gives a header its new count: in the bytes that it is to have anyway, or as a piece of its own.
    void adjust(OpenHeader& open, i32 change) {
        ElementContext& header = open.header;
        if (!adjustCount(header, change)) {
            failed_ = true;
            return;
        }
        const std::span<const u8> adjusted = header.bytes();
        if (open.replaced) {
            const Piece& piece = changes_[*open.replaced];
            std::vector<u8> before(piece.length);
            static_cast<void>(store_.read(piece.at, before, true));
            last_.overwritten.emplace_back(piece.at, std::move(before));
            store_.overwrite(piece.at, adjusted);
            return;
        }
        const std::optional<u32> at = keep(adjusted);
        if (!at) {
            failed_ = true;
            return;
        }
        const auto length = static_cast<u32>(adjusted.size());
        headerPieces_.push_back({header.offset(), header.offset() + length, length, *at});
    }

    static bool adjustCount(ElementContext& header, i64 change) {
        const CGrp* complex = header.elemClass().asComplexHeader();
        return complex && complex->adjustComplexSize(header, change);
    }

    DesignFile& file_;
    SizeChanges::Reads reads_;
    ElementContext probe_;  // at the next element to pass, unless `passed_`
    bool started_ = false;
    bool passed_ = false;
    bool failed_ = false;
    i64 growth_ = 0;
    std::vector<Piece> changes_;  // of the elements, ascending
    std::vector<Piece> headerPieces_;
    ByteStore store_;  // the bytes of all pieces
    // Of the first element that changes, from which all is read anew. A header round it changes no more than its
    // count, which neither its place nor the tables hold; reading the first element anew would check the file's header.
    ElementPlace first_;
    std::vector<OpenHeader> open_;  // outermost first
    LastPass last_;
};

SizeChanges::SizeChanges(DesignFile& file, Reads reads) : file_(file), plan_(std::make_unique<SizePlan>(file, reads)) {
    file.gathering = plan_.get();
}

SizeChanges::~SizeChanges() {
    if (file_.gathering == plan_.get()) file_.gathering = nullptr;
}

CondValue SizeChanges::apply() {
    if (file_.gathering != plan_.get()) return kSuccess;
    file_.gathering = nullptr;
    const u32 current = file_.current.number();
    const CondValue status = plan_->apply();
    return current != 0 ? readAfterChange(file_, status, designFile_position(file_, current)) : status;
}

i64 designFile_gatheredGrowth(const DesignFile& file) { return file.gathering ? file.gathering->growth() : 0; }

void designFile_takeWaitingChange(ElementContext& element) {
    SizePlan* plan = element.file().gathering;
    if (plan && plan->reads() == SizeChanges::Reads::AsChanged && &element == &element.file().current) {
        plan->giveWaitingChange(element);
    }
}

CondValue designFile_endChangesOf(ElementContext& element) {
    const SizePlan* plan = element.file().gathering;
    const bool waiting = plan && plan->holds(element.number()) && element.size() != element.storedSize();
    return waiting ? element.readAgain() : kSuccess;
}

CondValue designFile_flush(DesignFile& file) {
    keepFailure(file, fs_blockFlush(file.records.data));
    keepFailure(file, fs_blockTakeWriteBackFailure(file.records.data));  // also of a window that a read moved
    if (file.writeStatus.ok()) keepFailure(file, rollback_commit(file.rollback, file.records.data));
    if (!file.writeStatus.ok()) undoCommand(file);
    rollback_finish(file.rollback);
    return std::exchange(file.writeStatus, kSuccess);
}

void designFile_noteReadFailure(DesignFile& file, CondValue read) {
    if (designFile_readFailed(read)) keepFailure(file, read);
}

bool designFile_raiseCounter(DesignFile& file, u32 FileHeaderValues::*counter, u32 used) {
    if (!file.header.holdsCounters || !std::in_range<u16>(u64{used} + 1)) return false;
    file.header.*counter = used + 1;
    file.header.headerChanged = true;
    return true;
}

CondValue designFile_writeCurrent(ElementContext& element) {
    DesignFile& file = element.file();
    const ElementPlace place{element.number(), element.offset()};
    if (element.loadedSize_ == 0) return kDgn<"NOELEM">;

    // While a command gathers its changes of size, a change that keeps the size is written at once: the rollback covers
    // the whole command, and what moves later is read as it is then. An element whose change of size waits has its
    // bytes replaced there, unless they are those that it was read again with, which the file still has.
    SizePlan* plan = &element == &file.current && place.number != 1 ? file.gathering : nullptr;
    if (plan && plan->holds(place.number)) {
        const bool ownChanges = plan->reads() == SizeChanges::Reads::AsChanged;
        if (!ownChanges) {
            const ByteView stored = element.map(place.offset);
            if (stored.empty()) return noteWrite(file, element.mapFailure(place.offset));
            if (element.loadedSize_ == element.storedSize_ &&
                std::equal(element.bytes_.begin(), element.bytes_.begin() + element.loadedSize_, stored.begin())) {
                return kSuccess;
            }
        }
        const CondValue status = plan->add(place.number, element.bytes());
        if (status.ok() && ownChanges) indexWaiting(element);
        return status;
    }

    const ByteView bytes{element.bytes_.data(), element.loadedSize_};
    rollback_noteWrite(file.rollback, Written::OneElement);
    if (const CondValue status = put(file, place.offset, bytes); !status.ok()) {
        return status;
    }

    const u32 oldSize = element.storedSize_;
    const u32 oldExtent = element.storedExtent_;
    const ByteView written = element.map(place.offset);
    if (written.empty()) return noteWrite(file, element.mapFailure(place.offset));
    // The bytes are read back as they were written; what load answers besides, whether they are the marker, the
    // element itself tells.
    static_cast<void>(element.load(written, place.offset, place.number));

    // The index stays true up to this element. What follows has other numbers or another nest.
    if (element.storedSize_ != oldSize || element.storedExtent_ != oldExtent) fs_recordCut(file.records, place.number);
    if (element.storedSize_ != oldSize) {
        rechain(file, place, oldSize);
    } else {
        file.tables.cells.forget(place.offset, element.end());
        designFile_indexElement(element);
    }
    return kSuccess;
}

CondValue designFile_demarcate(DesignFile& file) {
    const ElementContext& element = file.current;
    if (element.isNested()) return kDgn<"NESTEOD">;
    if (element.isEndOfDesign()) return kSuccess;
    return designFile_writePrefix(file, {kEndOfDesignWord, element.as<ElementPrefix>().wordsToFollow});
}

CondValue designFile_writePrefix(DesignFile& file, const ElementPrefix& prefix) {
    const ElementPlace place{file.current.number(), file.current.offset()};
    if (place.number == 0) return kDgn<"NOELEM">;
    const ByteView bytes = ByteView(bytesOf(prefix)).clip(0, file.size - place.offset);
    rollback_noteWrite(file.rollback, Written::OneElement);
    if (const CondValue status = put(file, place.offset, bytes); !status.ok()) return status;
    rechain(file, place, file.current.storedSize());
    return designFile_reloadFrom(file, place.number);
}

CondValue designFile_replaceCurrent(DesignFile& file, std::span<const u8> bytes) {
    if (const CondValue status = checkChangeable(file); !status.ok()) return status;
    if (bytes.size() < sizeof(ElementPrefix) || bytes.size() > kMaxElementSize || bytes.size() % kWordSize != 0) {
        return kDgn<"NOSPACE">;
    }
    std::vector<u8> replacement(bytes.begin(), bytes.end());
    ElementPrefix& prefix = *MutableByteView(replacement).at<ElementPrefix>(0);
    if (prefix.identity == kEndOfDesignWord) return kDgn<"EOD">;
    prefix.wordsToFollow = static_cast<u16>(element_wordsToFollow(static_cast<u32>(bytes.size())));

    // The first element is changed at once, as it comes first anyway: reading it anew checks the file's header, and
    // what that finds belongs to this change.
    ElementContext& element = file.current;
    const u32 number = element.number();
    const bool gathered = file.gathering && number != 1;
    std::optional<SizePlan> own;
    SizePlan& plan = gathered ? *file.gathering : own.emplace(file);
    CondValue status = plan.start(element);
    if (status.ok()) status = plan.add(number, replacement);
    if (!status.ok()) return status;
    if (gathered && plan.reads() == SizeChanges::Reads::AsChanged) {
        element.takeBytes(replacement);
        indexWaiting(element);
        return kSuccess;
    }
    if (gathered) return element.readAgain();

    status = plan.apply();
    return file.current.number() != 0 ? readAfterChange(file, status, designFile_position(file, number)) : status;
}

CondValue designFile_removeElements(DesignFile& file, std::span<const u32> numbers) {
    if (numbers.empty()) return kSuccess;
    if (file.gathering) {
        if (const CondValue status = file.gathering->apply(); !status.ok()) return status;
    }
    CondValue status = designFile_position(file, numbers.front());
    if (status.ok()) status = checkChangeable(file);
    if (!status.ok()) return status;

    SizePlan plan(file);
    status = plan.start(file.current);
    u32 removed = 0;
    for (; status.ok() && removed < numbers.size(); ++removed) {
        status = plan.add(numbers[removed], {});
    }
    if (status == kDgn<"EOD"> || status == kFs<"EOF">) {
        --removed;  // the design ended before this one, which is no element
        status = kSuccess;
    }
    if (!status.ok() || removed == 0) return status;

    status = plan.apply();
    if (file.current.number() == 0) return status;
    return readAfterChange(file, status, designFile_position(file, numbers[removed - 1] + 1 - removed));
}

}  // namespace qrx::kez
