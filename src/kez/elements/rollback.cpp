#include "kez/elements/rollback.h"

#include <algorithm>
#include <optional>

#include "kez/elements/dgn_messages.h"
#include "kez/elements/rollback_file.h"
#include "kez/support/messages.h"
#include "platform/process.h"
#include "tools/bytes.h"

namespace qrx::kez {
namespace {

using namespace rollback_file;

constexpr u32 kHeldBlock = 4096;                // the unit in which changed bytes are held
constexpr size_t kMostHeld = size_t{16} << 20;  // bytes held before they are written

// ---- Ranges ----

// The parts of a range below the limit that the map does not hold.
std::vector<ByteRange> unkept(const std::map<u32, u32>& kept, u32 limit, ByteRange range) {
    const u32 end = std::min(range.end, limit);
    u32 from = range.begin;
    auto next = kept.upper_bound(from);
    if (next != kept.begin() && std::prev(next)->second > from) from = std::prev(next)->second;

    std::vector<ByteRange> parts;
    for (; from < end; ++next) {
        const u32 stop = next == kept.end() ? end : std::min(end, next->first);
        if (from < stop) parts.push_back({from, stop});
        if (next == kept.end()) break;
        from = std::max(from, next->second);
    }
    return parts;
}

// The range holds nothing that the map holds already; it may touch a held range on either side.
void noteKept(std::map<u32, u32>& kept, ByteRange range) {
    auto next = kept.lower_bound(range.end);
    if (next != kept.end() && next->first == range.end) {
        range.end = next->second;
        next = kept.erase(next);
    }
    if (next != kept.begin() && std::prev(next)->second == range.begin) {
        std::prev(next)->second = range.end;
    } else {
        kept.emplace_hint(next, range.begin, range.end);
    }
}

// ---- Writing runs ----

Header headerOf(const Rollback& rollback) { return headerFor(rollback.salt, rollback.originalSize, rollback.designId); }

FileId idOf(const FsFile& file) { return fs_fileFacts(file).value_or(FileFacts{}).id; }

CondValue append(Rollback& rollback, std::span<const u8> bytes) {
    const CondValue status = fs_fileWriteAt(rollback.file, rollback.fileEnd, bytes);
    if (status.ok()) rollback.fileEnd += bytes.size();
    return status;
}

// Copies a range of the design file as the disk has it, which is as the command found it: no held block reaches the
// disk before the bytes that it overwrites are kept.
CondValue appendRuns(Rollback& rollback, FsFile& design, ByteRange range) {
    std::vector<u8> run;
    for (u32 offset = range.begin; offset < range.end;) {
        const u32 length = std::min(range.end - offset, kRunLength);
        run.resize(sizeof(RunHeader) + length);
        const std::span<u8> bytes = std::span(run).subspan(sizeof(RunHeader));
        const Outcome<size_t> read = fs_fileReadAt(design, offset, bytes);
        if (!read.ok()) return read.status;
        if (read.value != length) return kFs<"READ">;
        RunHeader header{.offset = offset, .length = length};
        header.check = runCheck(rollback.salt, header, bytes);
        std::ranges::copy(bytesOf(header), run.begin());
        if (const CondValue status = append(rollback, run); !status.ok()) return status;
        offset += length;
    }
    return kFs<"SUCCESS">;
}

// Writes runs for whatever of the range below the original size is not kept yet. Nothing is synced.
CondValue keep(Rollback& rollback, FsFile& design, ByteRange range) {
    for (const ByteRange& part : unkept(rollback.kept, rollback.originalSize, range)) {
        if (const CondValue status = appendRuns(rollback, design, part); !status.ok()) return status;
        noteKept(rollback.kept, part);
    }
    return kFs<"SUCCESS">;
}

// Takes the name for a new rollback file. A spent one in the way is removed first; any other file keeps it, and the
// change fails.
CondValue takeName(Rollback& rollback, const FsFile& design, const std::string& path) {
    constexpr int kTries = 2;  // the second after a spent one has been removed
    for (int attempt = 0; attempt < kTries; ++attempt) {
        rollback.file = {.spec = fs_specSplit(path)};
        const CondValue status = fs_fileCreateLike(rollback.file, design);
        if (status != kFs<"EXISTS">) return status;

        FsFile present{.spec = fs_specSplit(path)};
        const CondValue opened = openLocked(present);
        if (opened == kFs<"LOCKED">) return opened;
        Header header;
        const Found found = opened.ok() ? classify(present, design, header) : Found::Suspect;
        if (found != Found::Spent) {
            msgFac_signal(kDgn<"NOTROLLBACK">, path);
            return kFs<"EXISTS">;
        }
        discard(present);
    }
    return kFs<"EXISTS">;
}

// Makes the rollback file, with its header on the disk, and its name in the folder.
CondValue createFile(Rollback& rollback, FsFile& design) {
    const std::string path = rollback_pathOf(design);
    CondValue status = takeName(rollback, design, path);
    const bool made = status.ok();
    if (status.ok()) status = fs_fileLock(rollback.file);
    rollback.fileEnd = 0;
    rollback.kept.clear();
    rollback.designId = idOf(design);
    if (status.ok()) status = append(rollback, bytesOf(headerOf(rollback)));
    if (status.ok()) status = fs_fileSync(rollback.file);
    if (status.ok()) status = fs_statusFromErrno(path_syncDirectoryOf(path).number);
    if (status.ok()) return status;
    if (made) discard(rollback.file);
    rollback.file = {};
    if (status != kFs<"EXISTS">) msgFac_signal(kDgn<"NOROLLBACK">, path);  // what is in the way has been told
    return status;
}

// From here on the design file may change on the disk: the rollback file exists and counts.
CondValue activate(Rollback& rollback, FsFile& design) {
    if (rollback.state == Rollback::State::Active) return kFs<"SUCCESS">;
    const CondValue status = createFile(rollback, design);
    if (status.ok()) rollback.state = Rollback::State::Active;
    return status;
}

// ---- Held blocks ----

// The bytes of a held block that are the file's.
std::span<const u8> fileBytesOf(const Rollback& rollback, u32 start, const std::vector<u8>& block) {
    return std::span(block).first(std::min<u32>(kHeldBlock, rollback.size - std::min(rollback.size, start)));
}

// The held block that begins there, made from what the disk has unless all of it is to be overwritten.
Outcome<std::vector<u8>*> holdBlock(Rollback& rollback, FsFile& design, u32 start, bool whole) {
    auto [found, isNew] = rollback.held.try_emplace(start);
    if (!isNew) return {kFs<"SUCCESS">, &found->second};
    found->second.resize(kHeldBlock);
    if (!whole) {
        const std::span<u8> bytes = std::span(found->second).first(fileBytesOf(rollback, start, found->second).size());
        const Outcome<size_t> read = fs_fileReadAt(design, start, bytes);
        if (!read.ok() || read.value != bytes.size()) {
            rollback.held.erase(found);
            return {read.ok() ? kFs<"READ"> : read.status, nullptr};
        }
    }
    return {kFs<"SUCCESS">, &found->second};
}

// Writes the held blocks to the design file, those that follow each other in one write, and forgets them.
CondValue writeHeld(Rollback& rollback, FsFile& design) {
    std::vector<u8> gathered;
    u32 start = 0;
    const auto write = [&] { return gathered.empty() ? kFs<"SUCCESS"> : fs_fileWriteAt(design, start, gathered); };
    for (const auto& [offset, block] : rollback.held) {
        if (start + gathered.size() != offset || gathered.size() >= kRunLength) {
            if (const CondValue status = write(); !status.ok()) return status;
            gathered.clear();
            start = offset;
        }
        const std::span<const u8> bytes = fileBytesOf(rollback, offset, block);
        gathered.insert(gathered.end(), bytes.begin(), bytes.end());
    }
    if (const CondValue status = write(); !status.ok()) return status;
    rollback.held.clear();
    return kFs<"SUCCESS">;
}

// Keeps what the held blocks overwrite, makes that last, and then writes them.
CondValue spill(Rollback& rollback, FsFile& design) {
    CondValue status = activate(rollback, design);
    const u64 endBefore = rollback.fileEnd;
    ByteRange range{};
    for (auto block = rollback.held.begin(); status.ok() && block != rollback.held.end(); ++block) {
        const u32 end = block->first + static_cast<u32>(fileBytesOf(rollback, block->first, block->second).size());
        if (block->first != range.end) {
            status = keep(rollback, design, range);
            range.begin = block->first;
        }
        range.end = end;
    }
    if (status.ok()) status = keep(rollback, design, range);
    if (status.ok() && rollback.fileEnd != endBefore) status = fs_fileSync(rollback.file);
    return status.ok() ? writeHeld(rollback, design) : status;
}

// Drops what lies past a new end from the held blocks, so that a later growth finds zeros there.
void cutHeld(Rollback& rollback, u32 size) {
    rollback.held.erase(rollback.held.lower_bound(size), rollback.held.end());
    if (rollback.held.empty()) return;
    auto& [start, block] = *std::prev(rollback.held.end());
    if (start + kHeldBlock > size) std::fill(block.begin() + (size - start), block.end(), 0);
}

// A command's first change begins the rollback; after a failure the command may change nothing.
CondValue mayChange(Rollback& rollback, FsFile& design) {
    switch (rollback.state) {
    case Rollback::State::Undone: return kFs<"ERROR">;
    case Rollback::State::Stranded: return rollback.failure;
    case Rollback::State::Holding:
    case Rollback::State::Active: return kFs<"SUCCESS">;
    case Rollback::State::Idle: break;
    }
    const Outcome<u64> size = fs_fileSize(design);
    if (!size.ok()) return size.status;
    rollback.originalSize = rollback.size = static_cast<u32>(size.value);
    rollback.salt = process_freshNumber();
    rollback.state = Rollback::State::Holding;
    return kFs<"SUCCESS">;
}

void reset(Rollback& rollback, Rollback::State state) {
    static_cast<void>(fs_fileClose(rollback.file));
    rollback.file = {};
    rollback.state = state;
    rollback.failure = kFs<"SUCCESS">;
    rollback.elementWrites = 0;
    rollback.moved = false;
    rollback.resized = false;
    rollback.fileEnd = 0;
    rollback.kept.clear();
    rollback.held.clear();
}

void strand(Rollback& rollback, CondValue status) {
    static_cast<void>(fs_fileClose(rollback.file));
    rollback.held.clear();
    rollback.state = Rollback::State::Stranded;
    rollback.failure = status;
}

}  // namespace

// ---- The layer under the window ----

Outcome<size_t> Rollback::readAt(FsFile& design, u64 offset, std::span<u8> buffer) {
    const Outcome<size_t> read = fs_fileReadAt(design, offset, buffer);
    if (!read.ok() && read.status != kFs<"EOF">) return read;
    const u64 end = offset + read.value;
    for (auto block = held.lower_bound(static_cast<u32>(offset - offset % kHeldBlock));
         block != held.end() && block->first < end; ++block) {
        const u64 from = std::max<u64>(offset, block->first);
        const u64 to = std::min<u64>(end, block->first + kHeldBlock);
        const std::span<const u8> bytes = std::span(block->second).subspan(from - block->first, to - from);
        std::ranges::copy(bytes, buffer.subspan(from - offset).begin());
    }
    return read;
}

CondValue Rollback::writeAt(FsFile& design, u64 offset, std::span<const u8> bytes) {
    CondValue status = mayChange(*this, design);
    if (status.ok() && offset + bytes.size() > size) status = setEnd(design, offset + bytes.size());
    for (size_t done = 0; status.ok() && done < bytes.size();) {
        const auto at = static_cast<u32>(offset + done);
        const u32 start = at - at % kHeldBlock;
        const size_t length = std::min<size_t>(bytes.size() - done, start + kHeldBlock - at);
        const bool whole = at == start && (length == kHeldBlock || at + length >= size);
        const Outcome<std::vector<u8>*> block = holdBlock(*this, design, start, whole);
        status = block.status;
        if (!status.ok()) break;
        std::ranges::copy(bytes.subspan(done, length), std::span(*block.value).subspan(at - start).begin());
        done += length;
    }
    if (status.ok() && held.size() * size_t{kHeldBlock} > kMostHeld) status = spill(*this, design);
    return design.lastStatus = status;
}

CondValue Rollback::setEnd(FsFile& design, u64 newSize) {
    CondValue status = mayChange(*this, design);
    if (!status.ok() || newSize == size) return design.lastStatus = status;
    if (newSize > UINT32_MAX) return design.lastStatus = kFs<"FILETOOBIG">;

    // The undo cuts the file back to its old size, and puts back what a cut removes.
    const auto end = static_cast<u32>(newSize);
    status = activate(*this, design);
    const u64 endBefore = fileEnd;
    if (status.ok() && end < size) status = keep(*this, design, {end, size});
    if (status.ok() && fileEnd != endBefore) status = fs_fileSync(file);
    if (status.ok()) status = fs_fileSetEnd(design, end);
    if (status.ok()) {
        cutHeld(*this, end);
        size = end;
        resized = true;
    }
    return design.lastStatus = status;
}

// ---- Commands ----

void rollback_attach(Rollback& rollback, BlockFile& design) {
    reset(rollback, Rollback::State::Idle);
    design.layer = &rollback;
}

void rollback_noteWrite(Rollback& rollback, Written written) {
    if (written == Written::Moved) rollback.moved = true;
    if (written == Written::OneElement) ++rollback.elementWrites;
}

CondValue rollback_commit(Rollback& rollback, BlockFile& design) {
    CondValue status = fs_blockFlush(design);
    if (!status.ok() || (rollback.state != Rollback::State::Holding && rollback.state != Rollback::State::Active)) {
        return status;
    }
    const bool alone = rollback.state == Rollback::State::Holding && !rollback.moved && rollback.elementWrites <= 1;
    status = alone ? writeHeld(rollback, design.file) : spill(rollback, design.file);
    if (status.ok()) status = fs_fileSync(design.file);
    if (status.ok() && rollback.state == Rollback::State::Active) status = retire(rollback.file);
    if (status.ok()) reset(rollback, Rollback::State::Idle);
    return status;
}

void rollback_undo(Rollback& rollback, BlockFile& design) {
    fs_blockClearDirty(design);
    static_cast<void>(fs_blockUnload(design));
    rollback.held.clear();
    switch (rollback.state) {
    case Rollback::State::Stranded: return;
    case Rollback::State::Idle:
    case Rollback::State::Holding:  // nothing has reached the disk
    case Rollback::State::Undone: reset(rollback, Rollback::State::Undone); return;
    case Rollback::State::Active: break;
    }

    // A failed retirement may have marked the header, which must count again should this fail too.
    const Header header = headerOf(rollback);
    CondValue status = fs_fileWriteAt(rollback.file, 0, bytesOf(header));
    bool changed = false;
    if (status.ok()) status = fs_fileSync(rollback.file);
    if (status.ok()) status = applyRuns(rollback.file, design.file, header, changed);
    if (status.ok()) status = retire(rollback.file);
    if (!status.ok()) {
        strand(rollback, status);
        return;
    }
    reset(rollback, Rollback::State::Undone);
}

void rollback_finish(Rollback& rollback) {
    if (rollback.state == Rollback::State::Undone) reset(rollback, Rollback::State::Idle);
}

}  // namespace qrx::kez
