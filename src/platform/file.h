// An open file. Nothing is buffered here: a write that succeeds has reached the system.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/integers.h"
#include "platform/path.h"
#include "platform/system_error.h"

namespace qrx {

enum class OpenMode {
    Read,           // a file that exists
    Update,         // a file that exists, for reading and writing
    Create,         // for reading and writing; one that exists is emptied
    CreateNew,      // for reading and writing; fails when the name is taken
    Keep,           // for reading and writing; one that exists keeps its contents, and one that does not is created
    Write,          // as Create, but only for writing, which is all that a pipe or a device may allow
    ReadNotLink,    // as Read, but a symbolic link fails with ELOOP
    UpdateNotLink,  // as Update, but a symbolic link fails with ELOOP
};

// What the system knows of an open file.
struct FileFacts {
    FileId id;
    u32 owner = 0;
    u32 group = 0;
    u32 permissions = 0;  // the nine bits of read, write and run
    bool isRegular = false;
};

// Whether the user may write the file: the superuser and the owner, who may change the bits, always; a member of the
// file's group when its bits let the group write, anyone else when they let others write.
bool file_userMayWrite(const FileFacts& file, u32 user);

// Whether everyone whom the bits of `written` let write it may write `file` too, so that nobody could have put into
// `written` what they may not put into `file`.
bool file_writersMayWrite(const FileFacts& written, const FileFacts& file);

// How far a read or write came. A read that stops short without an error has met the end of the file.
struct [[nodiscard]] Transfer {
    size_t count = 0;
    SystemError error;
};

class File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;

    // A directory is refused, whatever the mode.
    SystemError open(std::string_view path, OpenMode mode);

    // Creates a file of a name that no file has, never through a symbolic link, with the permission bits and, where
    // that is allowed, the owner and group of the open model; without the model's group it gets no group bits, so that
    // it is never more readable than the model. The name appears only once `first` is on the disk in it, so that no
    // crash leaves the name to an empty file, where the file system can make a file without a name; elsewhere a file
    // that was made and could not be given `first` is removed.
    SystemError createLike(std::string_view path, const File& model, std::span<const u8> first);

    // Creates a file whose name is `stem` and a few characters that make it new, and leaves that name in `path`.
    SystemError openUnique(std::string_view stem, std::string& path);

    // Creates a file in that directory for this process alone: it has no name that another could open, and it goes
    // when it is closed. Where the file system cannot make a file without a name, it is made for the owner alone and
    // its name is removed at once.
    SystemError openScratch(std::string_view directory);

    // Answers what the system kept back of earlier writes. The file is closed either way.
    SystemError close();

    bool isOpen() const { return descriptor_ >= 0; }

    // Keeps out everyone else who asks for this lock, until the file is closed. Fails at once when another has it.
    SystemError lockForWriting();

    // Takes the lock that readers share, at once, or fails with EWOULDBLOCK while a writer has the writers' lock.
    SystemError lockForReading();

    // Keeps every other open of this file that asks for this lock away, whatever name it went through, in this process
    // or another, until this open closes or lets go; the system lets go of a process that dies. Fails at once with
    // EAGAIN while another open holds it. Needs an open for writing. A file system that cannot lock grants it.
    SystemError holdAgainstOtherOpens();
    void letGo();

    // At an offset, leaving the position alone.
    Transfer readAt(u64 offset, std::span<u8> buffer) const;
    Transfer writeAt(u64 offset, std::span<const u8> bytes);
    // The pieces one after another from the offset, as one write of their bytes in order.
    Transfer writeGatheredAt(u64 offset, std::span<const std::span<const u8>> pieces);

    // At the position, which moves on.
    Transfer read(std::span<u8> buffer);
    Transfer write(std::span<const u8> bytes);
    SystemError seek(u64 offset);
    std::optional<u64> position() const;

    std::optional<u64> size() const;
    std::optional<FileId> id() const;
    std::optional<FileFacts> facts() const;

    // Cuts the file, or lengthens it with zeros.
    SystemError resize(u64 length);

    // Lengthens the file to at least `length` with disk space behind it, so that later writes cannot run out of room.
    // On failure the file keeps its old length.
    SystemError reserve(u64 length);

    // Returns when the contents are on the disk.
    SystemError sync();

    // Gives this file the permissions and, where that is allowed, the owner and group of the one at `path`; without its
    // group it gets no group bits, so that it is never more readable than that file.
    SystemError copyPermissionsFrom(std::string_view path);

private:
    SystemError linkAs(const std::string& native);  // gives a file that was made without a name its first one

    int descriptor_ = -1;
    bool written_ = false;  // only then can closing lose anything
};

// A whole file. None of the formats reaches past 2 GiB, so a longer one, or an endless one, fails with EFBIG.
SystemError file_readBytes(std::string_view path, std::vector<u8>& bytes);

// The same for a text, in which CR LF reads as LF.
SystemError file_readText(std::string_view path, std::string& text);

}  // namespace qrx
