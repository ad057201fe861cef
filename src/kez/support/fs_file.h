// A file that knows its own specification and answers every operation with a status of the FS facility.
//
// Set `spec` (and `readOnly`), then open or create. Nothing is buffered, and no operation prints anything. A file that
// is still open when the object goes is closed silently.
#pragma once

#include <span>

#include "kez/support/fs_spec.h"
#include "kez/support/fs_status.h"
#include "platform/file.h"

namespace qrx::kez {

struct FsFile {
    FsSpec spec;
    bool readOnly = false;
    bool temporary = false;                 // deleted when it is closed
    CondValue lastStatus = kFs<"SUCCESS">;  // of the last operation
    File handle;
};

bool fs_fileIsOpen(const FsFile& file);

// ---- Which file it is ----

// Also clears `readOnly`.
void fs_fileSetSpec(FsFile& file, FsSpec spec);

// Takes the other's specification and `readOnly`.
void fs_fileCopySpec(FsFile& file, const FsFile& other);

// An empty path changes nothing.
void fs_fileSetName(FsFile& file, std::string_view path);

// Asks the user for the path. Without an answer the file is left unnamed, and the status is CANCEL.
CondValue fs_filePrompt(FsFile& file, std::string_view prompt);

// NONAME for a file that has none.
Outcome<FsSpec> fs_fileGetSpec(FsFile& file);
Outcome<std::string> fs_fileGetName(FsFile& file);

// The full path.
std::string fs_fileGetPath(const FsFile& file);

// SUCCESS or NOFILE.
CondValue fs_fileExists(FsFile& file);

// ---- Opening and closing ----

// Opens the existing file, for reading alone when `readOnly` is set.
[[nodiscard]] CondValue fs_fileOpen(FsFile& file);

// Creates or empties the file, for reading and writing.
[[nodiscard]] CondValue fs_fileCreate(FsFile& file);

// Opens the file for reading and writing, and creates it when there is none. What it holds stays.
[[nodiscard]] CondValue fs_fileOpenOrCreate(FsFile& file);

// Creates the file, whose name must be free, never through a symbolic link, with the permission bits, owner and group
// of the open model, and with its first bytes on the disk before the name appears (see File::createLike). EXISTS when
// the name is taken.
[[nodiscard]] CondValue fs_fileCreateLike(FsFile& file, const FsFile& model, std::span<const u8> first);

// As fs_fileOpen, but a name that is a symbolic link is not opened (NOACCESS).
[[nodiscard]] CondValue fs_fileOpenNotLink(FsFile& file);

// What the system knows of the open file.
std::optional<FileFacts> fs_fileFacts(const FsFile& file);

// Keeps every other process that asks for this lock away from the file until it is closed. LOCKED, at once, when
// another has it; NOFILE when the name no longer leads to this file, so that the lock keeps nobody away.
[[nodiscard]] CondValue fs_fileLock(FsFile& file);

// As fs_fileLock, but the lock is one that any number of processes may share: LOCKED only when one holds the other.
[[nodiscard]] CondValue fs_fileLockShared(FsFile& file);

// Keeps every other writer of the file away, by whatever name or link, in this process or another, until it is closed
// or lets go: LOCKED, at once, while another holds it. A file open for reading alone holds nothing and needs nothing.
[[nodiscard]] CondValue fs_fileHoldForWriting(FsFile& file);
void fs_fileLetGo(FsFile& file);

// Creates a file under a made-up name, to be deleted when it is closed.
[[nodiscard]] CondValue fs_fileMakeTemporary(FsFile& file);

// Succeeds when the file is not open.
CondValue fs_fileClose(FsFile& file);
CondValue fs_fileDelete(FsFile& file);

// ---- Contents ----

// Fills as much of the buffer as the file has left, and answers how much that was. Nothing left is EOF.
Outcome<size_t> fs_fileRead(FsFile& file, std::span<u8> buffer);

// ERROR when the file is closed or there are no bytes.
[[nodiscard]] CondValue fs_fileWrite(FsFile& file, std::span<const u8> data);

// Read and write at an offset, leaving the position alone.
Outcome<size_t> fs_fileReadAt(FsFile& file, u64 offset, std::span<u8> buffer);
[[nodiscard]] CondValue fs_fileWriteAt(FsFile& file, u64 offset, std::span<const u8> data);
// The pieces one after another from the offset, in one write.
[[nodiscard]] CondValue fs_fileWriteGatheredAt(FsFile& file, u64 offset, std::span<const std::span<const u8>> pieces);

// Copies what is left of the source, through the caller's buffer.
[[nodiscard]] CondValue fs_fileCopy(FsFile& destination, FsFile& source, std::span<u8> buffer);

// Waits until what was written is on the disk.
[[nodiscard]] CondValue fs_fileSync(FsFile& file);

// Gives the file this length. Growth is real room, filled with zeros: a file that cannot have it stays as it was.
[[nodiscard]] CondValue fs_fileSetEnd(FsFile& file, u64 size);

Outcome<u64> fs_fileSize(FsFile& file);
Outcome<u64> fs_fileTell(FsFile& file);
CondValue fs_fileRewind(FsFile& file);
CondValue fs_fileSeek(FsFile& file, u64 offset);
CondValue fs_fileSeekRelative(FsFile& file, i64 distance);
CondValue fs_fileSeekFromEnd(FsFile& file, i64 distance);

}  // namespace qrx::kez
