#include "kez/elements/rollback.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "kez/elements/dgn_messages.h"
#include "kez/elements/rollback_file.h"
#include "kez/support/messages.h"
#include "platform/process.h"
#include "tools/bytes.h"

namespace qrx::kez {
namespace {

using rollback_file::forEachDifferingRun;
using rollback_file::kSector;
using rollback_file::PieceHeader;
using rollback_file::PieceKind;

constexpr size_t kMostHeld = size_t{8} << 20;  // bytes held before they are written, unless a test says otherwise
constexpr u32 kWriteRun = 256 * 1024;          // the most that one write of held blocks carries
constexpr u32 kReadRun = 256 * 1024;           // the most that one read of the disk's bytes carries

size_t mostHeld = kMostHeld;

FileId idOf(const FsFile& file) { return fs_fileFacts(file).value_or(FileFacts{}).id; }

// Where the two first differ from `from` on, before `to`; `to` when they do not. Eight bytes at a time, as a
// command that changes every element changes few bytes of each.
size_t firstDifference(std::span<const u8> one, std::span<const u8> other, size_t from, size_t to) {
    for (; from + sizeof(u64) <= to; from += sizeof(u64)) {
        u64 a = 0;
        u64 b = 0;
        std::memcpy(&a, one.data() + from, sizeof a);
        std::memcpy(&b, other.data() + from, sizeof b);
        if (a != b) break;
    }
    for (; from < to && one[from] == other[from]; ++from) {
    }
    return from;
}

// The parts of a range that none of the pieces covers. The pieces are ascending and apart.
template <typename Pieces, typename Visit>
void forEachUncovered(const Pieces& pieces, u32 begin, u32 end, Visit visit) {
    u32 from = begin;
    for (const auto& piece : pieces) {
        if (piece.end <= from) continue;
        if (piece.begin >= end) break;
        if (piece.begin > from) visit(from, piece.begin);
        from = std::max(from, piece.end);
    }
    if (from < end) visit(from, end);
}

}  // namespace

// ---- The rollback file ----

CondValue Rollback::append(std::span<const u8> bytes) {
    const CondValue status = fs_fileWriteAt(file_, fileEnd_, bytes);
    if (status.ok()) fileEnd_ += bytes.size();
    return status;
}

// Appends the batches, if there are any, and syncs them when asked to. When that fails, the design file has not changed
// there.
CondValue Rollback::appendBatches(rollback_file::Batches& batches, bool sync) {
    if (batches.empty()) return kFs<"SUCCESS">;
    CondValue status = append(batches.finish());
    if (status.ok() && sync) status = fs_fileSync(file_);
    if (!status.ok()) msgFac_signal(kDgn<"NOROLLBACK">, fs_fileGetPath(file_));
    return status;
}

// Takes the name for a new rollback file. A spent one in the way is removed first; any other file keeps it, as does a
// spent one that cannot be removed, and the change fails and names it.
CondValue Rollback::takeName(const FsFile& design, const std::string& path, std::span<const u8> first) {
    constexpr int kTries = 2;  // the second after a spent one has been removed
    for (int attempt = 0; attempt < kTries; ++attempt) {
        file_ = {.spec = fs_specSplit(path)};
        const CondValue status = fs_fileCreateLike(file_, design, first);
        if (status != kFs<"EXISTS">) return status;

        FsFile present{.spec = fs_specSplit(path)};
        const CondValue opened = rollback_file::openLocked(present);
        if (opened == kFs<"LOCKED">) return opened;
        rollback_file::Header header;
        const auto found =
            opened.ok() ? rollback_file::classify(present, design, header) : rollback_file::Found::Suspect;
        if (found != rollback_file::Found::Spent) {
            msgFac_signal(kDgn<"NOTROLLBACK">, path);
            return kFs<"EXISTS">;
        }
        rollback_file::discard(present);
    }
    msgFac_signal(kDgn<"NOTROLLBACK">, path);  // a spent one that may not be removed, as in another's sticky folder
    return kFs<"EXISTS">;
}

// Makes the rollback file, with its header on the disk, and its name in the folder. The name appears with the header,
// so that no crash leaves it to an empty file, which would be the user's.
CondValue Rollback::createFile(FsFile& design) {
    const std::string path = rollback_pathOf(design);
    kept_.clear();
    designId_ = idOf(design);
    const rollback_file::Header header = rollback_file::headerFor(salt_, originalSize_, designId_);
    fileEnd_ = sizeof header;
    CondValue status = takeName(design, path, bytesOf(header));
    const bool made = status.ok();
    if (status.ok()) status = fs_fileLock(file_);
    if (status.ok()) status = fs_statusFromErrno(path_syncDirectoryOf(path).number);
    if (status.ok()) return status;
    if (made) rollback_file::discard(file_);
    file_ = {};
    if (status != kFs<"EXISTS">) msgFac_signal(kDgn<"NOROLLBACK">, path);  // what is in the way has been told
    return status;
}

// From here on the design file may change on the disk: the rollback file exists and counts.
CondValue Rollback::activate(FsFile& design) {
    if (state_ == State::Active) return kFs<"SUCCESS">;
    const CondValue status = createFile(design);
    if (status.ok()) state_ = State::Active;
    return status;
}

// Before the design file grows past every size that the rollback file allows for, it allows for the new one. Before it
// first grows, its last sector is kept as well, as it is: a growth that is stopped before any changed byte reaches the
// file would otherwise leave nothing but a size by which to tell it from another file put in its place.
CondValue Rollback::recordSize(FsFile& design, u32 size) {
    rollback_file::Batches batches(salt_);
    if (largestRecorded_ == originalSize_ && originalSize_ > 0) {
        const u32 from = (originalSize_ - 1) - (originalSize_ - 1) % kSector;
        std::vector<u8> last(originalSize_ - from);
        const Outcome<size_t> read = fs_fileReadAt(design, from, last);
        if (!read.ok() || read.value != last.size()) return read.ok() ? kFs<"READ"> : read.status;
        forEachUncovered(keptInSector(from), from, originalSize_, [&](u32 first, u32 end) {
            const std::span<const u8> bytes = std::span(last).subspan(first - from, end - first);
            batches.add(first, PieceKind::Kept, end - first, rollback_file::checkOf(bytes), bytes);
            fresh_.push_back({first, end});
        });
    }
    batches.add(size, PieceKind::Sized, 0, 0, {});
    const CondValue status = appendBatches(batches);
    if (status.ok()) largestRecorded_ = std::max(largestRecorded_, size);
    if (status.ok()) noteKept();
    fresh_.clear();
    return status;
}

CondValue Rollback::retire() { return rollback_file::retire(file_, retiredStage_); }

// ---- Held blocks ----

// The bytes of a held block that are the file's.
std::span<const u8> Rollback::fileBytesOf(u32 start, const HeldBlock& block) const {
    return std::span(block).first(std::min<u32>(kHeldBlock, size_ - std::min(size_, start)));
}

// The held block that begins there. One that is new is made from what the disk has of the file, and zeros past its
// end, unless the caller is about to write every byte of it.
Outcome<Rollback::HeldBlock*> Rollback::holdBlock(FsFile& design, u32 start, Filled filled) {
    auto [found, isNew] = held_.try_emplace(start);
    if (!isNew) return {kFs<"SUCCESS">, found->second.get()};
    found->second = std::make_unique_for_overwrite<HeldBlock>();
    HeldBlock& block = *found->second;
    if (filled == Filled::ByCaller) return {kFs<"SUCCESS">, &block};
    const std::span<u8> bytes = std::span(block).first(fileBytesOf(start, block).size());
    std::fill(block.begin() + static_cast<ptrdiff_t>(bytes.size()), block.end(), 0);
    const Outcome<size_t> read =
        bytes.empty() ? Outcome<size_t>{kFs<"SUCCESS">, 0} : fs_fileReadAt(design, start, bytes);
    if (!read.ok() || read.value != bytes.size()) {
        held_.erase(found);
        return {read.ok() ? kFs<"READ"> : read.status, nullptr};
    }
    return {kFs<"SUCCESS">, &block};
}

// The kept pieces in the sector that holds the offset.
Rollback::KeptRange Rollback::keptInSector(u32 offset) const {
    const u32 sector = offset - offset % kSector;
    const auto first = std::ranges::lower_bound(kept_, sector, {}, &KeptPiece::begin);
    const auto last = std::lower_bound(first, kept_.end(), sector + kSector,
                                       [](const KeptPiece& piece, u32 end) { return piece.begin < end; });
    return {first, last};
}

// The pieces of a spill join the kept ones once it is written; those of a command that walks the file forwards follow
// them, and need no merge.
void Rollback::noteKept() {
    const bool follow = fresh_.empty() || kept_.empty() || kept_.back().end <= fresh_.front().begin;
    const auto before = static_cast<ptrdiff_t>(kept_.size());
    kept_.insert(kept_.end(), fresh_.begin(), fresh_.end());
    if (!follow) std::inplace_merge(kept_.begin(), kept_.begin() + before, kept_.end());
    fresh_.clear();
}

// Describes a change of bytes below the original size, `disk` as the disk has them and `now` as they are to be, as
// pieces: the old bytes of what no piece keeps yet, and the new version of each kept piece that changes again. `kept`
// is where to look for the kept pieces, no later than the first that lies there; it moves on with the change.
void Rollback::describeChange(u32 begin, std::span<const u8> disk, std::span<const u8> now, KeptCursor& kept,
                              rollback_file::Batches& batches) {
    const KeptCursor keptEnd = kept_.end();
    const auto describeSector = [&](u32 from, u32 to) {
        const u32 sector = from - from % kSector;
        while (kept != keptEnd && kept->begin < sector) ++kept;
        auto last = kept;
        while (last != keptEnd && last->begin < sector + kSector) ++last;
        const KeptRange inSector{kept, last};
        for (const KeptPiece& piece : inSector) {
            if (piece.end <= from || piece.begin >= to) continue;
            const u32 length = piece.end - piece.begin;
            const std::span<const u8> was = disk.subspan(piece.begin - begin, length);
            const std::span<const u8> becomes = now.subspan(piece.begin - begin, length);
            if (std::ranges::equal(was, becomes)) continue;
            batches.add(piece.begin, PieceKind::Rewritten, length, rollback_file::checkOf(becomes), {});
        }
        forEachUncovered(inSector, from, to, [&](u32 first, u32 end) {
            const u32 length = end - first;
            batches.add(first, PieceKind::Kept, length, rollback_file::checkOf(now.subspan(first - begin, length)),
                        disk.subspan(first - begin, length));
            fresh_.push_back({first, end});
        });
    };

    forEachDifferingRun(disk, now, [&](size_t at, size_t end) {
        for (size_t from = at; from < end;) {
            const size_t to = std::min(end, from + kSector - (begin + from) % kSector);
            describeSector(static_cast<u32>(begin + from), static_cast<u32>(begin + to));
            from = to;
        }
    });
}

// Describes what the held blocks change below the original size. The disk's bytes are read for as many blocks that
// follow each other as a read carries.
CondValue Rollback::describeHeld(FsFile& design, rollback_file::Batches& batches) {
    // Filled by each read before it is looked at.
    const auto disk = std::make_unique_for_overwrite<u8[]>(std::min<size_t>(kReadRun, held_.size() * kHeldBlock));
    std::vector<u8> now;
    KeptCursor kept = kept_.begin();
    for (auto run = held_.begin(); run != held_.end() && run->first < originalSize_;) {
        const u32 start = run->first;
        auto after = std::next(run);
        u32 end = std::min(start + kHeldBlock, originalSize_);
        for (; after != held_.end() && after->first == end && end < originalSize_ && end - start < kReadRun; ++after) {
            end = std::min(end + kHeldBlock, originalSize_);
        }
        const std::span<u8> bytes(disk.get(), end - start);
        const Outcome<size_t> read = fs_fileReadAt(design, start, bytes);
        if (!read.ok()) return read.status;
        if (read.value != bytes.size()) return kFs<"READ">;
        kept = std::lower_bound(kept, kept_.cend(), start,
                                [](const KeptPiece& piece, u32 at) { return piece.begin < at; });
        for (; run != after; ++run) {
            const u32 at = run->first;
            const std::span<const u8> was = bytes.subspan(at - start, std::min(kHeldBlock, end - at));
            // Past the command's end of the file the disk keeps its bytes until the command's last step.
            std::span<const u8> written = fileBytesOf(at, *run->second);
            if (written.size() < was.size()) {
                now.assign(was.begin(), was.end());
                std::ranges::copy(written, now.begin());
                written = now;
            }
            describeChange(at, was, written.first(was.size()), kept, batches);
        }
    }
    return kFs<"SUCCESS">;
}

// Keeps what the command's last step cuts off below the original size, and the size that it cuts to, and makes that
// last. The cut is read and appended a run at a time, so that no more than a run of it is held in memory.
CondValue Rollback::keepCut(FsFile& design) {
    const u32 end = std::min(diskSize_, originalSize_);
    std::vector<u8> bytes;
    for (u32 from = size_; from < end;) {
        rollback_file::Batches batches(salt_);
        const u32 to = std::min(end, from + kReadRun);
        batches.reserveFor(to - from);
        bytes.resize(to - from);
        const Outcome<size_t> read = fs_fileReadAt(design, from, bytes);
        if (!read.ok()) return read.status;
        if (read.value != bytes.size()) return kFs<"READ">;
        for (u32 at = from; at < to;) {
            const u32 stop = std::min(to, at + kSector - at % kSector);
            forEachUncovered(keptInSector(at), at, stop, [&](u32 first, u32 last) {
                batches.add(first, PieceKind::Cut, last - first, 0,
                            std::span(bytes).subspan(first - from, last - first));
            });
            at = stop;
        }
        if (const CondValue status = appendBatches(batches, false); !status.ok()) return status;
        from = to;
    }
    // The size comes last, and its sync makes every run before it last too.
    rollback_file::Batches size(salt_);
    if (size_ < originalSize_) size.add(size_, PieceKind::Sized, 0, 0, {});
    return appendBatches(size);
}

// Writes the held blocks to the design file, those that follow each other in one write from where they are, and forgets
// them.
CondValue Rollback::writeHeld(FsFile& design) {
    std::vector<std::span<const u8>> gathered;
    u32 start = 0;
    size_t length = 0;
    const auto write = [&] {
        return gathered.empty() ? kFs<"SUCCESS"> : fs_fileWriteGatheredAt(design, start, gathered);
    };
    for (const auto& [offset, block] : held_) {
        if (start + length != offset || length >= kWriteRun) {
            if (const CondValue status = write(); !status.ok()) return status;
            gathered.clear();
            start = offset;
            length = 0;
        }
        gathered.push_back(fileBytesOf(offset, *block));
        length += gathered.back().size();
    }
    if (const CondValue status = write(); !status.ok()) return status;
    held_.clear();
    return kFs<"SUCCESS">;
}

// Keeps what the held blocks change, makes that last, and then writes them.
CondValue Rollback::spill(FsFile& design) {
    CondValue status = activate(design);
    rollback_file::Batches batches(salt_);
    batches.reserveFor(held_.size() * size_t{kHeldBlock});
    if (status.ok()) status = describeHeld(design, batches);
    if (status.ok()) status = appendBatches(batches);
    if (status.ok()) noteKept();
    return status.ok() ? writeHeld(design) : status;
}

// A command whose change lies within one sector writes it alone, with no rollback file: a disk writes a sector whole or
// not at all. Should the sync fail, the old bytes go back.
CondValue Rollback::commitAlone(FsFile& design, bool& done) {
    done = false;
    if (state_ != State::Holding || size_ != originalSize_ || diskSize_ != originalSize_) return kFs<"SUCCESS">;
    std::optional<u32> first;
    u32 last = 0;
    std::vector<u8> disk;
    for (const auto& [start, block] : held_) {
        const std::span<const u8> bytes = fileBytesOf(start, *block);
        disk.resize(bytes.size());
        const Outcome<size_t> read = fs_fileReadAt(design, start, disk);
        if (!read.ok()) return read.status;
        if (read.value != disk.size()) return kFs<"READ">;
        for (size_t at = firstDifference(bytes, disk, 0, bytes.size()); at < bytes.size();
             at = firstDifference(bytes, disk, at + 1, bytes.size())) {
            first = first.value_or(static_cast<u32>(start + at));
            last = static_cast<u32>(start + at);
            if (*first / kSector != last / kSector) return kFs<"SUCCESS">;
        }
    }
    done = true;
    if (!first) return kFs<"SUCCESS">;

    const u32 start = *first - *first % kHeldBlock;
    const HeldBlock& block = *held_.at(start);
    const std::span<const u8> change = std::span(block).subspan(*first - start, last + 1 - *first);
    std::vector<u8> old(change.size());
    const Outcome<size_t> read = fs_fileReadAt(design, *first, old);
    if (!read.ok() || read.value != old.size()) return read.ok() ? kFs<"READ"> : read.status;
    CondValue status = fs_fileWriteAt(design, *first, change);
    if (!status.ok()) return status;  // which changed nothing
    status = fs_fileSync(design);
    if (!status.ok() && !fs_fileWriteAt(design, *first, old).ok()) {
        undoIsLeft_ = false;  // the change is in the file, and no rollback file could undo it
        strand(status);
    }
    return status;
}

// Drops what lies past a new end from the held blocks, so that a later growth finds zeros there.
void Rollback::cutHeld(u32 size) {
    held_.erase(held_.lower_bound(size), held_.end());
    if (held_.empty()) return;
    auto& [start, block] = *std::prev(held_.end());
    if (start + kHeldBlock > size) std::fill(block->begin() + (size - start), block->end(), 0);
}

// A command's first change begins the rollback; after a failure the command may change nothing.
CondValue Rollback::mayChange(FsFile& design) {
    switch (state_) {
    case State::Undone: return kFs<"ERROR">;
    case State::Stranded: return failure_;
    case State::Holding:
    case State::Active: return kFs<"SUCCESS">;
    case State::Idle: break;
    }
    const Outcome<u64> size = fs_fileSize(design);
    if (!size.ok()) return size.status;
    if (size.value > UINT32_MAX) return kFs<"FILETOOBIG">;
    originalSize_ = size_ = diskSize_ = largestRecorded_ = static_cast<u32>(size.value);
    salt_ = process_freshNumber();
    state_ = State::Holding;
    return kFs<"SUCCESS">;
}

void Rollback::reset(State state) {
    static_cast<void>(fs_fileClose(file_));
    file_ = {};
    state_ = state;
    failure_ = kFs<"SUCCESS">;
    undoIsLeft_ = true;
    retiredStage_ = false;
    fileEnd_ = 0;
    kept_.clear();
    fresh_.clear();
    held_.clear();
}

void Rollback::strand(CondValue status) {
    static_cast<void>(fs_fileClose(file_));
    failure_ = status;
    held_.clear();
    kept_.clear();
    fresh_.clear();
    state_ = State::Stranded;
}

// ---- The layer under the window ----

Outcome<size_t> Rollback::readAt(FsFile& design, u64 offset, std::span<u8> buffer) {
    if (state_ != State::Holding && state_ != State::Active) return fs_fileReadAt(design, offset, buffer);
    if (offset >= size_) return {kFs<"EOF">, 0};
    const Outcome<size_t> read =
        fs_fileReadAt(design, offset, buffer.first(std::min<u64>(buffer.size(), size_ - offset)));
    if (!read.ok() && read.status != kFs<"EOF">) return read;
    const u64 end = offset + read.value;
    for (auto block = held_.lower_bound(static_cast<u32>(offset - offset % kHeldBlock));
         block != held_.end() && block->first < end; ++block) {
        const u64 from = std::max<u64>(offset, block->first);
        const u64 to = std::min<u64>(end, block->first + kHeldBlock);
        const std::span<const u8> bytes = std::span(*block->second).subspan(from - block->first, to - from);
        std::ranges::copy(bytes, buffer.subspan(from - offset).begin());
    }
    return read;
}

CondValue Rollback::writeAt(FsFile& design, u64 offset, std::span<const u8> bytes) {
    CondValue status = mayChange(design);
    if (status.ok() && offset + bytes.size() > size_) status = setEnd(design, offset + bytes.size());
    for (size_t done = 0; status.ok() && done < bytes.size();) {
        const auto at = static_cast<u32>(offset + done);
        const u32 start = at - at % kHeldBlock;
        const size_t length = std::min<size_t>(bytes.size() - done, start + kHeldBlock - at);
        const Outcome<HeldBlock*> block =
            holdBlock(design, start, length == kHeldBlock ? Filled::ByCaller : Filled::FromDisk);
        status = block.status;
        if (!status.ok()) break;
        std::ranges::copy(bytes.subspan(done, length), block.value->begin() + (at - start));
        done += length;
    }
    if (status.ok() && held_.size() * size_t{kHeldBlock} > mostHeld) status = spill(design);
    return design.lastStatus = status;
}

// A cut changes nothing on the disk until the command's last step; a growth takes its room at once.
CondValue Rollback::setEnd(FsFile& design, u64 newSize) {
    CondValue status = mayChange(design);
    if (!status.ok() || newSize == size_) return design.lastStatus = status;
    if (newSize > UINT32_MAX) return design.lastStatus = kFs<"FILETOOBIG">;
    const auto end = static_cast<u32>(newSize);
    if (end < size_) {
        cutHeld(end);
        size_ = end;
        return design.lastStatus = kFs<"SUCCESS">;
    }

    // What the disk still has past the command's end reads as zeros once it is the file's again.
    for (u32 start = size_ - size_ % kHeldBlock; status.ok() && start < std::min(end, diskSize_); start += kHeldBlock) {
        status = holdBlock(design, start).status;
    }
    if (status.ok() && end > diskSize_) {
        status = activate(design);
        if (status.ok() && end > largestRecorded_) status = recordSize(design, end);
        if (status.ok()) status = fs_fileSetEnd(design, end);
        if (status.ok()) diskSize_ = end;
    }
    if (status.ok()) size_ = end;
    if (status.ok() && held_.size() * size_t{kHeldBlock} > mostHeld) status = spill(design);
    return design.lastStatus = status;
}

// ---- Commands ----

void rollback_attach(Rollback& rollback, BlockFile& design) {
    rollback.reset(Rollback::State::Idle);
    design.layer = &rollback;
}

CondValue rollback_commit(Rollback& rollback, FsFile& design) {
    using State = Rollback::State;
    if (rollback.state_ != State::Holding && rollback.state_ != State::Active) return kFs<"SUCCESS">;
    bool alone = false;
    CondValue status = rollback.commitAlone(design, alone);
    if (!alone && status.ok()) status = rollback.spill(design);
    if (!alone && status.ok() && rollback.size_ < rollback.diskSize_) {
        status = rollback.keepCut(design);
        if (status.ok()) status = fs_fileSetEnd(design, rollback.size_);
        if (status.ok()) rollback.diskSize_ = rollback.size_;
    }
    if (!alone && status.ok()) status = fs_fileSync(design);
    if (!alone && status.ok() && rollback.state_ == State::Active) status = rollback.retire();
    if (status.ok()) rollback.reset(State::Idle);
    return status;
}

void rollback_undo(Rollback& rollback, FsFile& design) {
    using State = Rollback::State;
    rollback.held_.clear();
    switch (rollback.state_) {
    case State::Stranded: return;
    case State::Idle:
    case State::Holding:  // nothing has reached the disk
    case State::Undone: rollback.reset(State::Undone); return;
    case State::Active: break;
    }

    const rollback_file::Header header =
        rollback_file::headerFor(rollback.salt_, rollback.originalSize_, rollback.designId_);
    // A design file that never changed on the disk needs nothing put back. Should its rollback file stay, the next
    // open finds nothing to undo and removes it.
    const Outcome<bool> asBefore = rollback_file::isAsBefore(design, rollback.file_, header);
    if (asBefore.ok() && asBefore.value) {
        static_cast<void>(rollback.retire());
        rollback.reset(State::Undone);
        return;
    }

    // A failed retirement may have marked the header, which must count again should this fail too.
    CondValue status = fs_fileWriteAt(rollback.file_, 0, bytesOf(header));
    if (status.ok()) rollback.retiredStage_ = false;
    bool changed = false;
    if (status.ok()) status = fs_fileSync(rollback.file_);
    if (status.ok()) status = rollback_file::applyPieces(design, rollback.file_, header, changed);
    if (status.ok()) status = rollback.retire();
    if (!status.ok()) {
        rollback.undoIsLeft_ = !rollback.retiredStage_;
        rollback.strand(status);
        return;
    }
    rollback.reset(State::Undone);
}

void rollback_setMostHeld(size_t bytes) { mostHeld = bytes; }

void rollback_finish(Rollback& rollback) {
    if (rollback.state_ == Rollback::State::Undone) rollback.reset(Rollback::State::Idle);
}

}  // namespace qrx::kez
