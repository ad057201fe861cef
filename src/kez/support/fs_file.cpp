/*
 * Runs file operations as check, act, record: a guard such as checkOpen or checkWritable stores
 * its verdict in lastStatus, the call goes to the platform handle, and finish turns the result
 * into a status that is both stored and returned. A function whose guard fails can therefore just
 * answer lastStatus. Lock checks and removal look the name up in spec again, so spec has to keep
 * naming the open file until it is closed.
 */
#include "kez/support/fs_file.h"

#include <cerrno>
#include <utility>

namespace qrx::kez {
namespace {

CondValue finish(FsFile& file, CondValue status) { return file.lastStatus = status; }
CondValue finish(FsFile& file, SystemError error) { return finish(file, fs_statusFromErrno(error.number)); }

CondValue checkNamed(FsFile& file) { return finish(file, file.spec.name.empty() ? kFs<"NONAME"> : kFs<"SUCCESS">); }

CondValue openAs(FsFile& file, OpenMode mode) {
    return checkNamed(file).ok() ? finish(file, file.handle.open(fs_specPath(file.spec), mode)) : file.lastStatus;
}

CondValue checkOpen(FsFile& file) { return finish(file, fs_fileIsOpen(file) ? kFs<"SUCCESS"> : kFs<"NOTOPEN">); }

CondValue checkWritable(FsFile& file) {
    // For an open file that may be written, lastStatus is the SUCCESS that checkOpen has just
    // stored; for a closed one it is NOTOPEN.
    return checkOpen(file).ok() && file.readOnly ? finish(file, kFs<"READONLY">) : file.lastStatus;
}

// The caller fetches offset before the open check, but for a closed file NOTOPEN wins and the
// value is dropped. An open file without an offset gives GETPOS and the value 0.
Outcome<u64> measured(FsFile& file, std::optional<u64> offset) {
    if (!checkOpen(file).ok()) return {file.lastStatus};
    return {finish(file, offset ? kFs<"SUCCESS"> : kFs<"GETPOS">), offset.value_or(0)};
}

Outcome<size_t> finishRead(FsFile& file, Transfer transfer) {
    // Zero bytes without an error mean the end. A short count is still a success, and an error
    // keeps the count that came with it.
    const bool atEnd = transfer.count == 0 && !transfer.error;
    return {atEnd ? finish(file, kFs<"EOF">) : finish(file, transfer.error), transfer.count};
}

CondValue seekFrom(FsFile& file, Outcome<u64> origin, i64 distance) {
    if (!origin.ok()) return origin.status;
    // From origin 100 a distance of -100 reaches 0, while -101 is refused. The u64 sum below wraps
    // round to the right offset: 100 and -30 give 70.
    if (distance < -static_cast<i64>(origin.value)) return finish(file, kFs<"POSITION">);
    return fs_fileSeek(file, origin.value + static_cast<u64>(distance));
}

}  // namespace

bool fs_fileIsOpen(const FsFile& file) { return file.handle.isOpen(); }

void fs_fileSetSpec(FsFile& file, FsSpec spec) {
    file.spec = std::move(spec);
    file.readOnly = false;
}

void fs_fileCopySpec(FsFile& file, const FsFile& other) {
    file.spec = other.spec;
    file.readOnly = other.readOnly;
}

void fs_fileSetName(FsFile& file, std::string_view path) {
    if (!path.empty()) file.spec = fs_specSplit(path);
}

CondValue fs_filePrompt(FsFile& file, std::string_view prompt) {
    const std::optional<FsSpec> answer = fs_specPrompt(prompt);
    file.spec = answer.value_or(FsSpec{});
    // The new name is one the user chose, and a flag left from an earlier temporary file would
    // make the next close delete it.
    file.temporary = false;
    return finish(file, answer ? kFs<"SUCCESS"> : kFs<"CANCEL">);
}

Outcome<FsSpec> fs_fileGetSpec(FsFile& file) { return {checkNamed(file), file.spec}; }

Outcome<std::string> fs_fileGetName(FsFile& file) { return {checkNamed(file), file.spec.name}; }

std::string fs_fileGetPath(const FsFile& file) { return fs_specFullPath(file.spec); }

CondValue fs_fileExists(FsFile& file) {
    return finish(file, fs_specExists(file.spec) ? kFs<"SUCCESS"> : kFs<"NOFILE">);
}

CondValue fs_fileOpen(FsFile& file) { return openAs(file, file.readOnly ? OpenMode::Read : OpenMode::Update); }

CondValue fs_fileCreate(FsFile& file) {
    // If this stayed set, checkWritable would refuse every write to the file created here.
    file.readOnly = false;
    return openAs(file, OpenMode::Create);
}

CondValue fs_fileOpenOrCreate(FsFile& file) {
    file.readOnly = false;
    return openAs(file, OpenMode::Keep);
}

CondValue fs_fileCreateLike(FsFile& file, const FsFile& model, std::span<const u8> first) {
    file.readOnly = false;
    if (!checkNamed(file).ok()) return file.lastStatus;
    const SystemError error = file.handle.createLike(fs_specPath(file.spec), model.handle, first);
    // EEXIST is picked out here because fs_statusFromErrno would turn it into ERROR.
    return error.number == EEXIST ? finish(file, kFs<"EXISTS">) : finish(file, error);
}

CondValue fs_fileOpenNotLink(FsFile& file) {
    return openAs(file, file.readOnly ? OpenMode::ReadNotLink : OpenMode::UpdateNotLink);
}

std::optional<FileFacts> fs_fileFacts(const FsFile& file) { return file.handle.facts(); }

namespace {

// Whether the name still leads to the open file, now that it holds a lock: the last holder may have removed the name
// just before it let go, and another file may have it by now.
CondValue stillNamed(FsFile& file) {
    // An open file whose id cannot be had counts as NOFILE too. That answer leaves the file open,
    // so closing it is up to the caller.
    const std::optional<FileId> id = file.handle.id();
    return finish(file, id && id == path_id(fs_fileGetPath(file)) ? kFs<"SUCCESS"> : kFs<"NOFILE">);
}

}  // namespace

CondValue fs_fileLockShared(FsFile& file) {
    if (!checkOpen(file).ok()) return file.lastStatus;
    if (file.handle.lockForReading()) return finish(file, kFs<"LOCKED">);
    return stillNamed(file);
}

CondValue fs_fileLock(FsFile& file) {
    if (!checkOpen(file).ok()) return file.lastStatus;
    if (file.handle.lockForWriting()) return finish(file, kFs<"LOCKED">);
    return stillNamed(file);
}

CondValue fs_fileHoldForWriting(FsFile& file) {
    // For a read-only file lastStatus is the SUCCESS just stored by checkOpen, so callers need no
    // case of their own.
    if (!checkOpen(file).ok() || file.readOnly) return file.lastStatus;
    return finish(file, file.handle.holdAgainstOtherOpens() ? kFs<"LOCKED"> : kFs<"SUCCESS">);
}

void fs_fileLetGo(FsFile& file) {
    if (fs_fileIsOpen(file)) file.handle.letGo();
}

CondValue fs_fileMakeTemporary(FsFile& file) {
    std::string path;
    const SystemError error = file.handle.openUnique(path_join(path_temporaryDirectory(), "kez"), path);
    fs_fileSetSpec(file, fs_specSplit(path));
    // Set only on success, so that a failed attempt does not make the next close remove a path.
    file.temporary = !error;
    return finish(file, error);
}

CondValue fs_fileClose(FsFile& file) {
    const SystemError error = file.handle.close();
    // The removal runs even when the close failed or the file was not open, which is how
    // fs_fileDelete removes a closed file. Clearing the flag keeps a second close from removing
    // the path again. An error from the close is reported ahead of one from the removal.
    const SystemError removal = std::exchange(file.temporary, false) ? path_remove(fs_specPath(file.spec)) : error;
    return finish(file, error ? error : removal);
}

CondValue fs_fileDelete(FsFile& file) {
    file.temporary = true;
    return fs_fileClose(file);
}

Outcome<size_t> fs_fileRead(FsFile& file, std::span<u8> buffer) {
    if (!checkOpen(file).ok()) return {file.lastStatus};
    // An empty buffer would read zero bytes, which finishRead takes for the end of the file.
    if (buffer.empty()) return {finish(file, kFs<"ERROR">)};
    return finishRead(file, file.handle.read(buffer));
}

Outcome<size_t> fs_fileReadAt(FsFile& file, u64 offset, std::span<u8> buffer) {
    if (!checkOpen(file).ok()) return {file.lastStatus};
    return finishRead(file, file.handle.readAt(offset, buffer));
}

CondValue fs_fileWrite(FsFile& file, std::span<const u8> data) {
    if (!fs_fileIsOpen(file) || data.empty()) return finish(file, kFs<"ERROR">);
    return checkWritable(file).ok() ? finish(file, file.handle.write(data).error) : file.lastStatus;
}

CondValue fs_fileWriteAt(FsFile& file, u64 offset, std::span<const u8> data) {
    return checkWritable(file).ok() ? finish(file, file.handle.writeAt(offset, data).error) : file.lastStatus;
}

CondValue fs_fileWriteGatheredAt(FsFile& file, u64 offset, std::span<const std::span<const u8>> pieces) {
    return checkWritable(file).ok() ? finish(file, file.handle.writeGatheredAt(offset, pieces).error) : file.lastStatus;
}

CondValue fs_fileCopy(FsFile& destination, FsFile& source, std::span<u8> buffer) {
    CondValue status = checkWritable(destination);
    // Each round writes just the bytes that were read: ten bytes through a buffer of four go as 4,
    // 4 and 2 when reads come back full, and the EOF that follows becomes SUCCESS for the
    // destination, while the source keeps EOF as its lastStatus. After a failure the bytes already
    // written stay.
    while (status.ok()) {
        const Outcome<size_t> read = fs_fileRead(source, buffer);
        if (!read.ok()) return finish(destination, read.status == kFs<"EOF"> ? kFs<"SUCCESS"> : read.status);
        status = finish(destination, destination.handle.write(buffer.first(read.value)).error);
    }
    return status;
}

CondValue fs_fileSync(FsFile& file) {
    return checkOpen(file).ok() ? finish(file, file.handle.sync()) : file.lastStatus;
}

CondValue fs_fileSetEnd(FsFile& file, u64 size) {
    if (!checkWritable(file).ok()) return file.lastStatus;
    const Outcome<u64> old = fs_fileSize(file);
    if (!old.ok() || size == old.value) return old.status;
    return finish(file, size > old.value ? file.handle.reserve(size) : file.handle.resize(size));
}

Outcome<u64> fs_fileSize(FsFile& file) { return measured(file, file.handle.size()); }

Outcome<u64> fs_fileTell(FsFile& file) { return measured(file, file.handle.position()); }

CondValue fs_fileRewind(FsFile& file) { return fs_fileSeek(file, 0); }

CondValue fs_fileSeek(FsFile& file, u64 offset) {
    return checkOpen(file).ok() ? finish(file, file.handle.seek(offset)) : file.lastStatus;
}

CondValue fs_fileSeekRelative(FsFile& file, i64 distance) { return seekFrom(file, fs_fileTell(file), distance); }

// On a file of 100 bytes, -10 goes to offset 90.
CondValue fs_fileSeekFromEnd(FsFile& file, i64 distance) { return seekFrom(file, fs_fileSize(file), distance); }

}  // namespace qrx::kez
