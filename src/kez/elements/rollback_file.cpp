#include "kez/elements/rollback_file.h"

#include <algorithm>
#include <optional>

namespace qrx::kez::rollback_file {

// FNV-1a, a word of eight bytes at a time, folded to 32 bits: enough to tell a run that was cut short, left half
// written or written by another command from a sound one. Each step is a bijection of the state, so a run that differs
// from the one that was checked in a single word never passes.
constexpr u64 kCheckBasis = 0xCBF29CE484222325;
constexpr u64 kCheckPrime = 0x00000100000001B3;
constexpr size_t kCheckWord = sizeof(u64);

u32 checkOf(std::span<const u8> bytes, u32 seed) {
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

namespace {

u32 headerCheck(const Header& header) {
    const std::span<const u8> bytes = bytesOf(header);
    const size_t stageEnd = offsetof(Header, stage) + sizeof header.stage;
    return checkOf(bytes.subspan(stageEnd, offsetof(Header, check) - stageEnd),
                   checkOf(bytes.first(offsetof(Header, stage))));
}

bool isSound(const Header& header) { return header.magic == kMagic && header.check == headerCheck(header); }

bool isRetired(const Header& header) { return header.stage == static_cast<u32>(Stage::Retired); }

// A file shorter than a header that begins as a new one: the header that was torn as it was first written, before
// anything of the design file changed.
bool isTornNewHeader(std::span<const u8> bytes) {
    const Header header = headerFor(0, 0, {});
    const std::span<const u8> fixed = bytesOf(header).first(offsetof(Header, salt));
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
    return header.magic == kMagic && header.check == check;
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

}  // namespace

Header headerFor(u32 salt, u32 originalSize, FileId design) {
    Header header{.magic = kMagic,
                  .stage = static_cast<u32>(Stage::Live),
                  .salt = salt,
                  .originalSize = originalSize,
                  .device = design.device,
                  .node = design.node};
    header.check = headerCheck(header);
    return header;
}

u32 runCheck(u32 salt, const RunHeader& run, std::span<const u8> bytes) {
    return checkOf(bytes, checkOf(bytesOf(run).first(offsetof(RunHeader, check)), checkOf(bytesOf(ul32(salt)))));
}

void discard(FsFile& file) {
    static_cast<void>(path_remove(fs_fileGetPath(file)));
    static_cast<void>(fs_fileClose(file));
}

CondValue retire(FsFile& file) {
    const ul32 retired{static_cast<u32>(Stage::Retired)};
    CondValue status = fs_fileWriteAt(file, offsetof(Header, stage), bytesOf(retired));
    if (status.ok()) status = fs_fileSync(file);
    if (status.ok()) discard(file);
    return status;
}

CondValue openLocked(FsFile& file) {
    constexpr int kTries = 4;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (const CondValue status = fs_fileOpenNotLink(file); !status.ok()) return status;
        if (const CondValue locked = fs_fileLock(file); locked != kFs<"NOFILE">) return locked;
        static_cast<void>(fs_fileClose(file));
    }
    return kFs<"LOCKED">;
}

Found classify(FsFile& file, const FsFile& design, Header& header) {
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

CondValue applyRuns(FsFile& file, FsFile& design, const Header& header, bool& changed) {
    const u32 originalSize = header.originalSize;
    std::vector<u8> bytes;
    std::vector<u8> present;
    for (u64 at = sizeof(Header);;) {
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

}  // namespace qrx::kez::rollback_file
