#include "kez/elements/rollback.h"

#include <algorithm>
#include <optional>

#include "kez/elements/dgn_messages.h"
#include "kez/support/messages.h"
#include "platform/process.h"
#include "tools/bytes.h"
#include "tools/text_format.h"

namespace qrx::kez {
namespace {

constexpr u32 kRollbackMagic = fourCC("KZrb");
constexpr u32 kRunLength = 256 * 1024;          // the most that one run holds
constexpr u32 kHeldBlock = 4096;                // the unit in which changed bytes are held
constexpr size_t kMostHeld = size_t{16} << 20;  // bytes held before they are written
constexpr size_t kNameCheckDigits = 8;          // of a shortened name, as "%08lx" writes its check

// What a rollback file's header says of it. A retired one belongs to a command that has ended: its design file is on
// the disk. The stage is written alone when it retires, so the check leaves it out; one that was torn on the way still
// counts, and putting its runs back makes the design file the old one, which is as sound as the new.
enum class Stage : u32 { Live = fourCC("live"), Retired = fourCC("done") };

struct RollbackHeader {
    ul32 magic;
    ul32 stage;  // Stage
    ul32 salt;   // new with every command; the check of each of its runs includes it
    ul32 originalSize;
    ul64 device;  // of the design file
    ul64 node;
    ul32 check;  // of all above but the stage
};
static_assert(sizeof(RollbackHeader) == 36);

struct RunHeader {
    ul32 offset;
    ul32 length;
    ul32 check;  // of the salt, the two above and the bytes that follow
};
static_assert(sizeof(RunHeader) == 12);

// FNV-1a, a word of eight bytes at a time, folded to 32 bits: enough to tell a run that was cut short, left half
// written or written by another command from a sound one. Each step is a bijection of the state, so a run that differs
// from the one that was checked in a single word never passes.
constexpr u64 kCheckBasis = 0xCBF29CE484222325;
constexpr u64 kCheckPrime = 0x00000100000001B3;
constexpr size_t kCheckWord = sizeof(u64);

u32 checkOf(std::span<const u8> bytes, u32 seed = 0) {
    u64 check = kCheckBasis ^ seed;
    size_t at = 0;
    for (; at + kCheckWord <= bytes.size(); at += kCheckWord) {
        ul64 word;
        std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(at), kCheckWord, writableBytesOf(word).begin());
        check = (check ^ static_cast<u64>(word)) * kCheckPrime;
    }
    for (; at < bytes.size(); ++at) check = (check ^ bytes[at]) * kCheckPrime;
    return static_cast<u32>(check ^ (check >> 32));
}

u32 headerCheck(const RollbackHeader& header) {
    const std::span<const u8> bytes = bytesOf(header);
    const size_t stageEnd = offsetof(RollbackHeader, stage) + sizeof header.stage;
    return checkOf(bytes.subspan(stageEnd, offsetof(RollbackHeader, check) - stageEnd),
                   checkOf(bytes.first(offsetof(RollbackHeader, stage))));
}

RollbackHeader headerFor(u32 salt, u32 originalSize, FileId design) {
    RollbackHeader header{.magic = kRollbackMagic,
                          .stage = static_cast<u32>(Stage::Live),
                          .salt = salt,
                          .originalSize = originalSize,
                          .device = design.device,
                          .node = design.node};
    header.check = headerCheck(header);
    return header;
}

RollbackHeader headerOf(const Rollback& rollback) {
    return headerFor(rollback.salt, rollback.originalSize, rollback.designId);
}

bool isSound(const RollbackHeader& header) {
    return header.magic == kRollbackMagic && header.check == headerCheck(header);
}

bool isRetired(const RollbackHeader& header) { return header.stage == static_cast<u32>(Stage::Retired); }

// A file shorter than a header that begins as a new one: the header that was torn as it was first written, before
// anything of the design file changed.
bool isTornNewHeader(std::span<const u8> bytes) {
    const RollbackHeader header = headerFor(0, 0, {});
    const std::span<const u8> fixed = bytesOf(header).first(offsetof(RollbackHeader, salt));
    const size_t length = std::min(bytes.size(), fixed.size());
    return bytes.size() < sizeof header && std::ranges::equal(bytes.first(length), fixed.first(length));
}

// The header of an earlier release's rollback file: its magic, the design file's size before the change, and a
// byte-wise FNV-1a check of the two. It names no design file, so it is never applied; an open says that it is there.
struct EarlierHeader {
    ul32 magic;
    ul32 originalSize;
    ul32 check;
};
static_assert(sizeof(EarlierHeader) == 12);

bool isEarlierHeader(std::span<const u8> bytes) {
    constexpr u32 kEarlierBasis = 0x811C9DC5;
    constexpr u32 kEarlierPrime = 0x01000193;
    EarlierHeader header;
    if (bytes.size() < sizeof header) return false;
    std::ranges::copy(bytes.first(sizeof header), writableBytesOf(header).begin());
    u32 check = kEarlierBasis;
    for (const u8 byte : bytesOf(header).first(offsetof(EarlierHeader, check))) check = (check ^ byte) * kEarlierPrime;
    return header.magic == kRollbackMagic && header.check == check;
}

u32 runCheck(u32 salt, const RunHeader& run, std::span<const u8> bytes) {
    return checkOf(bytes, checkOf(bytesOf(run).first(offsetof(RunHeader, check)), checkOf(bytesOf(ul32(salt)))));
}

FileId idOf(const FsFile& file) { return fs_fileFacts(file).value_or(FileFacts{}).id; }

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

// ---- The rollback file ----

// Its name goes while the lock is still held, so that an editor that takes the lock next has the name's file or none.
void discard(FsFile& file) {
    static_cast<void>(path_remove(fs_fileGetPath(file)));
    static_cast<void>(fs_fileClose(file));
}

// The rollback file stops counting before it goes, so that no removal that is lost in a power cut can bring it back;
// and it stays recognisable as one, so that a file that the name leads to and that is not one is never taken for it.
CondValue retire(FsFile& file) {
    const ul32 retired{static_cast<u32>(Stage::Retired)};
    CondValue status = fs_fileWriteAt(file, offsetof(RollbackHeader, stage), bytesOf(retired));
    if (status.ok()) status = fs_fileSync(file);
    if (status.ok()) discard(file);
    return status;
}

// Opens and locks a file that has the name already. A lock that was taken on a file that its owner had just removed
// holds nothing, so the name is opened anew; a name that keeps leading elsewhere counts as another's.
CondValue openLocked(FsFile& file) {
    constexpr int kTries = 4;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (const CondValue status = fs_fileOpenNotLink(file); !status.ok()) return status;
        if (const CondValue locked = fs_fileLock(file); locked != kFs<"NOFILE">) return locked;
        static_cast<void>(fs_fileClose(file));
    }
    return kFs<"LOCKED">;
}

// What an open, locked file of the rollback file's name is to the design file.
enum class Found {
    Live,     // its rollback file, of a stopped command
    Spent,    // holds nothing to undo: retired by a command that ended, or with its first header unfinished
    Foreign,  // no rollback file: the user's
    Suspect,  // a rollback file, or some file, that may not touch the design file
};

Found classify(FsFile& file, const FsFile& design, RollbackHeader& header) {
    const std::optional<FileFacts> facts = fs_fileFacts(file);
    const std::optional<FileFacts> designFacts = fs_fileFacts(design);
    if (!facts || !designFacts || !facts->isRegular || facts->owner != designFacts->owner) return Found::Suspect;
    const Outcome<size_t> read = fs_fileReadAt(file, 0, writableBytesOf(header));
    if (!read.ok() && read.status != kFs<"EOF">) return Found::Suspect;  // what it holds is not known
    const std::span<const u8> bytes = bytesOf(header).first(read.value);
    if (isTornNewHeader(bytes)) return Found::Spent;
    if (isEarlierHeader(bytes)) return Found::Suspect;
    if (read.value != sizeof header || !isSound(header)) return Found::Foreign;
    if (isRetired(header)) return Found::Spent;
    const FileId names{header.device, header.node};
    return names == designFacts->id ? Found::Live : Found::Suspect;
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
        RollbackHeader header;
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

// ---- Putting back ----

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
CondValue applyRuns(FsFile& file, FsFile& design, const RollbackHeader& header, bool& changed) {
    const u32 originalSize = header.originalSize;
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
        if (body.value != run.length || run.check != runCheck(header.salt, run, bytes)) break;
        if (const CondValue status = putBack(design, run.offset, bytes, present, changed); !status.ok()) return status;
        at += sizeof run + run.length;
    }
    const Outcome<u64> size = fs_fileSize(design);
    changed |= size.value != originalSize;
    CondValue status = size.ok() ? fs_fileSetEnd(design, originalSize) : size.status;
    if (status.ok()) status = fs_fileSync(design);
    return status;
}

constexpr bool isContinuationByte(u8 byte) { return (byte & 0xC0) == 0x80; }  // of a UTF-8 character

// The name with the suffix, or, when that would be too long for a name, as much of it as leaves room for a check of
// the whole. Either ends in the suffix, which no design file's name may.
std::string rollbackName(std::string_view name) {
    if (name.size() + kRollbackSuffix.size() <= kLongestName) return std::string(name).append(kRollbackSuffix);
    size_t kept = kLongestName - kRollbackSuffix.size() - kNameCheckDigits - 1;
    while (kept > 0 && isContinuationByte(static_cast<u8>(name[kept]))) --kept;  // not inside a character
    const u32 check = checkOf({reinterpret_cast<const u8*>(name.data()), name.size()});
    return text_format("%s~%08lx%s", name.substr(0, kept), check, kRollbackSuffix);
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

std::string rollback_pathOf(const FsFile& design) {
    const std::string path = path_followLinks(fs_fileGetPath(design));
    const std::string_view folder = path_directory(path);
    return std::string(folder).append(rollbackName(path_fileName(path)));
}

bool rollback_isRollbackName(std::string_view path) { return path.ends_with(kRollbackSuffix); }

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
    const RollbackHeader header = headerOf(rollback);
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

Recovery rollback_recover(FsFile& design, CondValue& status) {
    status = kFs<"SUCCESS">;
    FsFile file{.spec = fs_specSplit(rollback_pathOf(design)), .readOnly = design.readOnly};
    const CondValue opened = openLocked(file);
    if (opened == kFs<"LOCKED">) return Recovery::Busy;
    if (opened == kFs<"NOACCESS">) return Recovery::Suspect;  // a link, even to nothing, or another's unreadable file
    if (!opened.ok()) {
        if (!fs_fileExists(file).ok()) return Recovery::None;  // its owner has finished with it
        status = opened;
        return design.readOnly ? Recovery::Pending : Recovery::Failed;
    }

    RollbackHeader header;
    switch (classify(file, design, header)) {
    case Found::Foreign: return Recovery::Foreign;
    case Found::Suspect: return Recovery::Suspect;
    case Found::Spent:
        if (!design.readOnly) discard(file);
        return Recovery::None;
    case Found::Live: break;
    }
    if (design.readOnly) return Recovery::Pending;
    bool changed = false;
    status = applyRuns(file, design, header, changed);
    if (status.ok()) status = retire(file);
    if (!status.ok()) return Recovery::Failed;
    return changed ? Recovery::Undone : Recovery::None;
}

}  // namespace qrx::kez
