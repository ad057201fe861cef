#include "kez/elements/rollback.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "tools/bytes.h"

namespace qrx::kez {
namespace {

constexpr u32 kRollbackMagic = fourCC("KZrb");
constexpr u32 kRunLength = 256 * 1024;          // the most that one run holds
constexpr size_t kMostHeld = size_t{32} << 20;  // bytes that an armed rollback holds in memory

struct RollbackHeader {
    ul32 magic;
    ul32 originalSize;
    ul32 check;  // of the two above
};
static_assert(sizeof(RollbackHeader) == 12);

struct RunHeader {
    ul32 offset;
    ul32 length;
    ul32 check;  // of the two above and of the bytes that follow
};
static_assert(sizeof(RunHeader) == 12);

// FNV-1a: enough to tell a run that was cut short or left half written from one that was synced.
constexpr u32 kCheckBasis = 0x811C9DC5;
constexpr u32 kCheckPrime = 0x01000193;

u32 checkOf(std::span<const u8> bytes, u32 check = kCheckBasis) {
    for (const u8 byte : bytes) check = (check ^ byte) * kCheckPrime;
    return check;
}

RollbackHeader headerFor(u32 originalSize) {
    RollbackHeader header{.magic = kRollbackMagic, .originalSize = originalSize};
    header.check = checkOf(bytesOf(header).first(offsetof(RollbackHeader, check)));
    return header;
}

u32 runCheck(const RunHeader& run, std::span<const u8> bytes) {
    return checkOf(bytes, checkOf(bytesOf(run).first(offsetof(RunHeader, check))));
}

// ---- Writing runs ----

CondValue append(Rollback& rollback, std::span<const u8> bytes) {
    const CondValue status = fs_fileWriteAt(rollback.file, rollback.fileEnd, bytes);
    if (status.ok()) rollback.fileEnd += bytes.size();
    return status;
}

// Appends a run whose bytes stand at its end, behind room for its header.
CondValue appendRun(Rollback& rollback, u32 offset, std::span<u8> run) {
    const std::span<const u8> bytes = run.subspan(sizeof(RunHeader));
    RunHeader header{.offset = offset, .length = static_cast<u32>(bytes.size())};
    header.check = runCheck(header, bytes);
    std::ranges::copy(bytesOf(header), run.begin());
    return append(rollback, run);
}

// Copies a range of the design file as the disk has it, which is as the command found it: the window writes nothing
// back into a range before it is kept.
CondValue appendRuns(Rollback& rollback, FsFile& design, ByteRange range) {
    std::vector<u8> run;
    for (u32 offset = range.begin; offset < range.end;) {
        const u32 length = std::min(range.end - offset, kRunLength);
        run.resize(sizeof(RunHeader) + length);
        const Outcome<size_t> read = fs_fileReadAt(design, offset, std::span(run).subspan(sizeof(RunHeader)));
        if (!read.ok()) return read.status;
        if (read.value != length) return kFs<"READ">;
        if (const CondValue status = appendRun(rollback, offset, run); !status.ok()) return status;
        offset += length;
    }
    return kFs<"SUCCESS">;
}

// The parts of a range below the original size that are not held yet.
std::vector<ByteRange> unkept(const std::map<u32, u32>& kept, u32 originalSize, ByteRange range) {
    const u32 end = std::min(range.end, originalSize);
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

// The range holds nothing that is held already; it may touch a held range on either side.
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

// Writes runs for whatever of the ranges is not kept yet. Nothing is synced.
CondValue writeUnkept(Rollback& rollback, FsFile& design, std::span<const ByteRange> ranges) {
    for (const ByteRange& range : ranges) {
        for (const ByteRange& part : unkept(rollback.kept, rollback.originalSize, range)) {
            if (const CondValue status = appendRuns(rollback, design, part); !status.ok()) return status;
            noteKept(rollback.kept, part);
        }
    }
    return kFs<"SUCCESS">;
}

// Holds what the window has of a range before it is first overwritten, which is as the command found it.
CondValue hold(Rollback& rollback, BlockFile& design, ByteRange range) {
    for (const ByteRange& part : unkept(rollback.heldRanges, rollback.originalSize, range)) {
        for (u32 offset = part.begin; offset < part.end;) {
            const u32 length = std::min(part.end - offset, kRunLength);
            std::vector<u8> run(sizeof(RunHeader) + length);
            const CondValue status = fs_blockGet(design, offset, std::span(run).subspan(sizeof(RunHeader)));
            if (!status.ok()) return status;
            rollback.heldBytes += run.size();
            rollback.held.emplace_back(offset, std::move(run));
            offset += length;
        }
        noteKept(rollback.heldRanges, part);
    }
    return kFs<"SUCCESS">;
}

CondValue writeHeld(Rollback& rollback) {
    for (auto& [offset, run] : rollback.held) {
        if (const CondValue status = appendRun(rollback, offset, run); !status.ok()) return status;
        noteKept(rollback.kept, {offset, offset + static_cast<u32>(run.size() - sizeof(RunHeader))});
    }
    return kFs<"SUCCESS">;
}

CondValue keepAndSync(Rollback& rollback, FsFile& design, std::span<const ByteRange> ranges) {
    const u64 endBefore = rollback.fileEnd;
    const CondValue status = writeUnkept(rollback, design, ranges);
    return status.ok() && rollback.fileEnd != endBefore ? fs_fileSync(rollback.file) : status;
}

// Its name goes while the lock is still held, so that an editor that takes the lock next has the name's file or none.
void discard(FsFile& file) {
    static_cast<void>(path_remove(fs_fileGetPath(file)));
    static_cast<void>(fs_fileClose(file));
}

// The rollback file stops counting before it goes, so that no removal that is lost in a power cut can bring it back.
CondValue retire(FsFile& file) {
    const RollbackHeader nothing{};
    CondValue status = fs_fileWriteAt(file, 0, bytesOf(nothing));
    if (status.ok()) status = fs_fileSync(file);
    if (status.ok()) discard(file);
    return status;
}

// Opens and locks the rollback file. A lock that was taken on a file that its owner had just removed holds nothing,
// so the name is opened anew; a name that keeps leading elsewhere counts as another's.
CondValue openLocked(FsFile& file, CondValue (*open)(FsFile&)) {
    constexpr int kTries = 4;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (const CondValue status = open(file); !status.ok()) return status;
        if (const CondValue locked = fs_fileLock(file); locked != kFs<"NOFILE">) return locked;
        static_cast<void>(fs_fileClose(file));
    }
    return kFs<"LOCKED">;
}

// ---- Reading runs ----

std::optional<u32> originalSizeIn(FsFile& file) {
    RollbackHeader header;
    const Outcome<size_t> read = fs_fileReadAt(file, 0, writableBytesOf(header));
    if (!read.ok() || read.value != sizeof header) return std::nullopt;
    if (header.magic != kRollbackMagic || header.check != headerFor(header.originalSize).check) return std::nullopt;
    return static_cast<u32>(header.originalSize);
}

// The rollback file is locked for as long as it is this command's. One that another editor holds is that editor's,
// and one whose header counts is a stopped command's, which the next writable open puts back: neither is emptied, and
// `owned` stays false.
CondValue create(Rollback& rollback, const FsFile& design, u32 size, bool& owned) {
    rollback.originalSize = size;
    rollback.fileEnd = 0;
    rollback.kept.clear();
    rollback.file = {.spec = fs_specSplit(rollback_pathOf(design))};
    CondValue status = openLocked(rollback.file, fs_fileOpenOrCreate);
    if (status.ok() && originalSizeIn(rollback.file)) status = kFs<"LOCKED">;
    owned = status.ok();
    if (status.ok()) status = fs_fileSetEnd(rollback.file, 0);
    if (status.ok()) status = append(rollback, bytesOf(headerFor(size)));
    return status;
}

// Writes a run back where the design file no longer holds it. That may be nowhere: a write that failed changed nothing,
// and one that was never made needs no undoing.
CondValue putBack(FsFile& design, u32 offset, std::span<const u8> bytes, std::vector<u8>& present, bool& changed) {
    present.resize(bytes.size());
    const Outcome<size_t> read = fs_fileReadAt(design, offset, present);
    if (read.value == bytes.size() && std::ranges::equal(present, bytes)) return kFs<"SUCCESS">;
    changed = true;
    return fs_fileWriteAt(design, offset, bytes);
}

// Puts every sound run back into the design file, cuts it to its old size and syncs it. `changed` tells whether that
// took a change.
CondValue applyRuns(FsFile& file, FsFile& design, u32 originalSize, bool& changed) {
    std::vector<u8> bytes;
    std::vector<u8> present;
    for (u64 at = sizeof(RollbackHeader);;) {
        RunHeader run;
        const Outcome<size_t> head = fs_fileReadAt(file, at, writableBytesOf(run));
        if (!head.ok() && head.status != kFs<"EOF">) return head.status;
        if (head.value != sizeof run || run.length > kRunLength || u64{run.offset} + run.length > originalSize) break;

        bytes.resize(run.length);
        const Outcome<size_t> body = fs_fileReadAt(file, at + sizeof run, bytes);
        if (!body.ok() && body.status != kFs<"EOF">) return body.status;
        if (body.value != run.length || run.check != runCheck(run, bytes)) break;
        if (const CondValue status = putBack(design, run.offset, bytes, present, changed); !status.ok()) return status;
        at += sizeof run + run.length;
    }
    const Outcome<u64> size = fs_fileSize(design);
    changed |= size.value != originalSize;
    CondValue status = size.ok() ? fs_fileSetEnd(design, originalSize) : size.status;
    if (status.ok()) status = fs_fileSync(design);
    return status;
}

void strand(Rollback& rollback, CondValue status) {
    static_cast<void>(fs_fileClose(rollback.file));
    rollback.state = Rollback::State::Stranded;
    rollback.failure = status;
    rollback.held = {};
    rollback.heldRanges.clear();
    rollback.heldBytes = 0;
}

// No rollback file was begun, so the size is as it was, and what was overwritten is all held.
void putBackHeld(Rollback& rollback, FsFile& design) {
    std::vector<u8> present;
    bool changed = false;
    CondValue status = kFs<"SUCCESS">;
    for (const auto& [offset, run] : rollback.held) {
        status = putBack(design, offset, std::span(run).subspan(sizeof(RunHeader)), present, changed);
        if (!status.ok()) break;
    }
    if (status.ok() && changed) status = fs_fileSync(design);
    if (status.ok()) {
        rollback = {.state = Rollback::State::Undone};
    } else {
        strand(rollback, status);
    }
}

}  // namespace

std::string rollback_pathOf(const FsFile& design) {
    return path_followLinks(fs_fileGetPath(design)).append(kRollbackSuffix);
}

bool rollback_isRollbackName(std::string_view path) { return path.ends_with(kRollbackSuffix); }

CondValue rollback_begin(Rollback& rollback, BlockFile& design, u32 size, std::span<const ByteRange> ranges) {
    switch (rollback.state) {
    case Rollback::State::Undone: return kFs<"ERROR">;
    case Rollback::State::Stranded: return rollback.failure;
    case Rollback::State::Active: return keepAndSync(rollback, design.file, ranges);
    case Rollback::State::Idle:
    case Rollback::State::Armed: break;
    }

    // What the command has overwritten already comes first: the disk may hold its changes by now.
    std::vector<ByteRange> all(ranges.begin(), ranges.end());
    if (const FileRange pending = fs_blockPendingWrite(design); !pending.empty()) {
        all.push_back({static_cast<u32>(pending.begin), static_cast<u32>(std::min<u64>(pending.end, UINT32_MAX))});
    }
    bool owned = false;
    CondValue status = create(rollback, design.file, size, owned);
    if (status.ok()) status = writeHeld(rollback);
    if (status.ok()) status = writeUnkept(rollback, design.file, all);
    if (status.ok()) status = fs_fileSync(rollback.file);
    if (status.ok()) status = fs_statusFromErrno(path_syncDirectoryOf(fs_fileGetPath(rollback.file)).number);
    if (!status.ok()) {
        if (owned) discard(rollback.file);
        rollback.file = {};
        rollback.kept.clear();
        return status;
    }
    rollback.held.clear();
    rollback.heldRanges.clear();
    rollback.heldBytes = 0;
    rollback.state = Rollback::State::Active;
    return status;
}

CondValue rollback_keep(Rollback& rollback, BlockFile& design, ByteRange range) {
    switch (rollback.state) {
    case Rollback::State::Idle: return kFs<"SUCCESS">;
    case Rollback::State::Armed: {
        const CondValue status = hold(rollback, design, range);
        if (!status.ok() || rollback.heldBytes <= kMostHeld) return status;
        return rollback_begin(rollback, design, rollback.originalSize, {{{range.begin, rollback.originalSize}}});
    }
    case Rollback::State::Active: return keepAndSync(rollback, design.file, {{range}});
    case Rollback::State::Undone: return kFs<"ERROR">;
    case Rollback::State::Stranded: break;
    }
    return rollback.failure;
}

CondValue rollback_commit(Rollback& rollback, BlockFile& design) {
    if (rollback.state != Rollback::State::Active) return kFs<"SUCCESS">;
    CondValue status = fs_blockFlush(design);
    if (status.ok()) status = fs_fileSync(design.file);
    if (status.ok()) status = retire(rollback.file);
    if (status.ok()) {
        rollback = {};
    } else {
        rollback_undo(rollback, design);
    }
    return status;
}

void rollback_undo(Rollback& rollback, BlockFile& design) {
    fs_blockClearDirty(design);
    static_cast<void>(fs_blockUnload(design));
    if (rollback.state == Rollback::State::Stranded) return;
    if (rollback.state == Rollback::State::Armed) {
        putBackHeld(rollback, design.file);
        return;
    }
    if (rollback.state != Rollback::State::Active) {
        rollback = {.state = Rollback::State::Undone};
        return;
    }

    // A failed retirement may have blanked the header, which must count again should this fail too.
    CondValue status = fs_fileWriteAt(rollback.file, 0, bytesOf(headerFor(rollback.originalSize)));
    bool changed = false;
    if (status.ok()) status = applyRuns(rollback.file, design.file, rollback.originalSize, changed);
    if (status.ok()) status = retire(rollback.file);
    if (!status.ok()) {
        strand(rollback, status);
        return;
    }
    rollback = {.state = Rollback::State::Undone};
}

void rollback_arm(Rollback& rollback, u32 size) {
    if (rollback.state != Rollback::State::Idle) return;
    rollback.state = Rollback::State::Armed;
    rollback.originalSize = size;
}

void rollback_finish(Rollback& rollback) {
    if (rollback.state == Rollback::State::Undone || rollback.state == Rollback::State::Armed) rollback = {};
}

Recovery rollback_recover(FsFile& design, CondValue& status) {
    status = kFs<"SUCCESS">;
    FsFile file{.spec = fs_specSplit(rollback_pathOf(design)), .readOnly = design.readOnly};
    if (!fs_fileExists(file).ok()) return Recovery::None;
    if (status = openLocked(file, fs_fileOpen); status == kFs<"LOCKED">) {
        status = kFs<"SUCCESS">;
        return Recovery::Busy;
    }
    if (!status.ok() && !fs_fileExists(file).ok()) {
        status = kFs<"SUCCESS">;
        return Recovery::None;  // its owner has finished with it
    }
    if (!status.ok()) return design.readOnly ? Recovery::Pending : Recovery::Failed;

    const std::optional<u32> originalSize = originalSizeIn(file);
    if (design.readOnly) {
        static_cast<void>(fs_fileClose(file));
        status = kFs<"SUCCESS">;
        return originalSize ? Recovery::Pending : Recovery::None;
    }
    if (!originalSize) {
        discard(file);
        return Recovery::None;
    }
    bool changed = false;
    status = applyRuns(file, design, *originalSize, changed);
    if (status.ok()) status = retire(file);
    if (!status.ok()) return Recovery::Failed;
    return changed ? Recovery::Undone : Recovery::None;
}

}  // namespace qrx::kez
