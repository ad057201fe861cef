/*
 * Wraps one file descriptor in a File that owns it, closes it on destruction or before another
 * open, and turns failed system calls into SystemError values. The opening methods pass new
 * descriptors through awayFromStandardStreams. Reads and writes share loops that carry on after
 * partial transfers, and steps that store ask the fault hook before they act. Writing sets
 * written_, which decides whether close asks the hook too. The other methods use descriptor_ as it
 * is, so a file has to be open first. The permission tests and whole-file readers at the end build
 * on this.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <utility>

#include "platform/faults.h"

namespace qrx {

namespace {

constexpr mode_t kNewFileMode = 0666;  // before the umask
constexpr mode_t kOwnerOnlyMode = 0600;
constexpr mode_t kPermissionBits = 0777;
constexpr int kUniqueNameTries = 1000;
constexpr size_t kMaxWholeFile = std::numeric_limits<i32>::max();
constexpr size_t kFirstReadOfUnknownSize = 4096;
constexpr size_t kUserRecordRoom = 16384;  // for the texts of one user's record
constexpr size_t kMostGroups = 64;         // that a user is first asked for

// Reads the error of the last system call, so no other call may come between the failing one and
// this.
SystemError outcomeOf(long result) { return result < 0 ? SystemError::last() : SystemError{}; }

// File::open adds the flags that all modes share, and looks for O_CREAT in the answer to decide
// whether the fault hook is asked.
int openFlags(OpenMode mode) {
    switch (mode) {
    case OpenMode::Read: return O_RDONLY;
    case OpenMode::Update: return O_RDWR;
    case OpenMode::Create: return O_RDWR | O_CREAT | O_TRUNC;
    case OpenMode::CreateNew: return O_RDWR | O_CREAT | O_EXCL;
    case OpenMode::Keep: return O_RDWR | O_CREAT;
    case OpenMode::Write: return O_WRONLY | O_CREAT | O_TRUNC;
    case OpenMode::ReadNotLink: return O_RDONLY | O_NOFOLLOW | O_NONBLOCK;  // a pipe must not hold it up
    case OpenMode::UpdateNotLink: return O_RDWR | O_NOFOLLOW | O_NONBLOCK;
    }
    return O_RDONLY;
}

// A program that was started with a standard stream closed would otherwise print into the file.
int awayFromStandardStreams(int descriptor) {
    // A failed open passes through untouched, so that the caller still finds its error.
    if (descriptor < 0 || descriptor > STDERR_FILENO) return descriptor;
    // Takes the lowest free descriptor from 3 up. If standard input was closed, open answers 0;
    // the file moves to 3 or higher and 0 is closed again.
    const int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(descriptor);
    return moved;
}

std::optional<struct stat> statusOf(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return std::nullopt;
    return status;
}

// Repeats `step(bytes done so far)` until `total` bytes are done, it fails, or it makes no progress.
template <typename Step>
Transfer transferAll(size_t total, Step step) {
    Transfer transfer;
    while (transfer.count < total) {
        const ssize_t count = step(transfer.count);
        // An interrupted call has moved nothing, so it is repeated from the same place.
        if (count < 0 && errno == EINTR) continue;
        transfer.error = outcomeOf(count);
        // A count of 0 ends the loop without an error, which for a read means the end of the file.
        // After a failure, count still tells how much was done before it.
        if (count <= 0) break;
        transfer.count += static_cast<size_t>(count);
    }
    return transfer;
}

// Writing nothing succeeds without asking the hook or the system. A write that stops making
// progress without an error is reported as ENOSPC, so callers may judge success by the error
// alone.
template <typename Step>
Transfer writeAll(size_t total, Step step) {
    if (total == 0) return {};
    if (SystemError fault = fault_before(StoreStep::Write)) return {0, fault};
    Transfer transfer = transferAll(total, step);
    if (!transfer.error && transfer.count < total) transfer.error = {ENOSPC};
    return transfer;
}

template <typename Container>
SystemError readWhole(std::string_view path, Container& contents) {
    contents.clear();
    File file;
    if (SystemError error = file.open(path, OpenMode::Read)) return error;

    // One byte more than the file has, so that the first read also finds its end.
    const u64 size = file.size().value_or(0);
    // A file of 100 bytes gets room for 101: the read brings 100, finds the end, and the loop is
    // done. Files under /proc report a size of 0 although they have contents, so they start with
    // 4096 and double from there.
    size_t room = size > 0 ? size + 1 : kFirstReadOfUnknownSize;
    for (; room <= kMaxWholeFile; room *= 2) {
        const size_t filled = contents.size();
        contents.resize(room);
        const Transfer got = file.read({reinterpret_cast<u8*>(contents.data()) + filled, room - filled});
        contents.resize(filled + got.count);
        // Room left over without an error means that the end was met. A full buffer means that the
        // file may go on, as when it grew after its size was taken. A failed read leaves the bytes
        // that came before it in contents.
        if (got.error || contents.size() < room) return got.error;
    }
    contents = {};
    return {EFBIG};
}

// Moves the text down in place, with kept never ahead of at. A lone CR stays: "a\r\nb\rc" becomes
// "a\nb\rc". For the last character, text[at + 1] is the terminating null that std::string
// guarantees.
void dropCarriageReturns(std::string& text) {
    size_t kept = text.find("\r\n");
    if (kept == std::string::npos) return;
    for (size_t at = kept; at < text.size(); ++at) {
        if (text[at] != '\r' || text[at + 1] != '\n') text[kept++] = text[at];
    }
    text.resize(kept);
}

// Whether the user belongs to the group, as the user database says: by the primary group or as a member.
bool isMember(u32 user, u32 group) {
    // The strings in the record point into this buffer, so it has to live as long as found is
    // used.
    std::vector<char> buffer(kUserRecordRoom);
    struct passwd record {};
    struct passwd* found = nullptr;
    // A user who cannot be looked up counts as no member, and file_userMayWrite then judges by the
    // bits for others.
    if (::getpwuid_r(user, &record, buffer.data(), buffer.size(), &found) != 0 || !found) return false;
    if (found->pw_gid == group) return true;
    std::vector<gid_t> groups(kMostGroups);
    int count = static_cast<int>(groups.size());
    // When the array is too small, the call fails and leaves the number of groups needed in count,
    // which sizes the second attempt.
    if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<size_t>(count));
        if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) return false;
    }
    groups.resize(static_cast<size_t>(count));
    return std::ranges::find(groups, group) != groups.end();
}

// Sets or clears a lock of the whole file that the open file description holds.
SystemError lockWhole(int descriptor, short type) {
    // The start and length stay 0, and a length of 0 reaches to the end of the file however far it
    // grows. Locks of this kind also require the process field to be 0.
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    return outcomeOf(::fcntl(descriptor, F_OFD_SETLK, &whole));
}

}  // namespace

File::~File() {
    // An error from closing is lost here; whoever needs to know whether the writes held calls
    // close first.
    if (isOpen()) ::close(descriptor_);
}

File::File(File&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)), written_(other.written_) {}

File& File::operator=(File&& other) noexcept {
    // Takes over the old descriptor and closes it when the method returns. This is why assigning
    // an empty File serves the other methods as their way to close and reset.
    File previous(std::move(*this));
    descriptor_ = std::exchange(other.descriptor_, -1);
    written_ = other.written_;
    return *this;
}

SystemError File::open(std::string_view path, OpenMode mode) {
    *this = File();
    const int flags = openFlags(mode);
    // Asked for each mode that may create, even if the file turns out to exist. By now the file
    // held before is closed, so a failure leaves this object without one.
    if (flags & O_CREAT) {
        if (SystemError fault = fault_before(StoreStep::Create)) return fault;
    }
    descriptor_ =
        awayFromStandardStreams(::open(path_native(path).c_str(), flags | O_CLOEXEC | O_NOCTTY, kNewFileMode));
    if (!isOpen()) return SystemError::last();

    // The system itself refuses only to write to a directory.
    const bool reads = mode == OpenMode::Read || mode == OpenMode::ReadNotLink;
    // Opening a directory for reading succeeds, so it has to be recognised by its status. If the
    // status cannot be had, the open stands.
    if (const auto status = reads ? statusOf(descriptor_) : std::nullopt; status && S_ISDIR(status->st_mode)) {
        *this = File();
        return {EISDIR};
    }
    return {};
}

SystemError File::createLike(std::string_view path, const File& model, std::span<const u8> first) {
    *this = File();
    // The model has to be another open File, because this one has just been closed.
    const auto facts = statusOf(model.descriptor_);
    if (!facts) return SystemError::last();
    if (SystemError fault = fault_before(StoreStep::Create)) return fault;
    mode_t permissions = facts->st_mode & kPermissionBits;
    const std::string native = path_native(path);
    // The nameless file is made in the folder of its later name, because a hard link cannot cross
    // file systems. A path without a folder uses the current one.
    const std::string folder = path_native(path_directory(path).empty() ? "." : path_directory(path));
    // A file without a name can be linked to one through its entry in /proc.
    if (::access("/proc/self/fd", F_OK) == 0) {
        descriptor_ = awayFromStandardStreams(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, permissions));
        // These three errors are taken to mean that nameless files are not to be had here and lead
        // to the named way below; other errors end the attempt.
        if (!isOpen() && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return SystemError::last();
    }
    // Decides two later steps: a nameless file still has to be linked, and a named one has to be
    // unlinked on failure.
    const bool unnamed = isOpen();
    if (!unnamed) {
        descriptor_ = awayFromStandardStreams(
            ::open(native.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, permissions));
        if (!isOpen()) return SystemError::last();
    }

    // An ordinary user may not give a file away, so the second call leaves the owner and tries the
    // group alone. If that fails too, the group bits would favour the wrong group: 0664 becomes
    // 0604.
    if (::fchown(descriptor_, facts->st_uid, facts->st_gid) != 0 &&
        ::fchown(descriptor_, static_cast<uid_t>(-1), facts->st_gid) != 0) {
        permissions &= ~mode_t{S_IRWXG};
    }
    SystemError error = outcomeOf(::fchmod(descriptor_, permissions));  // the umask may have taken bits
    // The order matters: contents, then sync, then the name. Linking earlier could show the name
    // with contents that a crash would lose.
    if (!error) error = writeAt(0, first).error;
    if (!error) error = sync();
    if (!error && unnamed) error = linkAs(native);
    if (error) {
        // A nameless file needs no unlink, as it vanishes when its descriptor is closed.
        if (!unnamed) static_cast<void>(::unlink(native.c_str()));
        *this = File();
    }
    return error;
}

SystemError File::linkAs(const std::string& native) {
    if (SystemError fault = fault_before(StoreStep::Link)) return fault;
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor_);
    // The entry in /proc is a symbolic link, and the flag makes the call follow it to the open
    // file. The call fails with EEXIST if the name is taken, so an existing file is never
    // replaced.
    const SystemError error = outcomeOf(::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, native.c_str(), AT_SYMLINK_FOLLOW));
    if (!error) fault_watch({.step = StoreStep::Link, .descriptor = descriptor_, .path = native});
    return error;
}

SystemError File::openUnique(std::string_view stem, std::string& path) {
    const std::string prefix = std::string(stem) + std::to_string(::getpid()) + '-';
    // Starts as EEXIST so that the loop runs at least once. For the stem "out-" in process 1234 it
    // tries "out-1234-0", then "out-1234-1"; CreateNew tests and takes a name in one step, so two
    // callers cannot get the same one.
    SystemError error{EEXIST};
    for (int attempt = 0; attempt < kUniqueNameTries && error.number == EEXIST; ++attempt) {
        path = prefix + std::to_string(attempt);
        error = open(path, OpenMode::CreateNew);
    }
    if (error) path.clear();
    return error;
}

SystemError File::openScratch(std::string_view directory) {
    *this = File();
    if (SystemError fault = fault_before(StoreStep::Create)) return fault;
    const std::string folder = path_native(directory);
    descriptor_ = awayFromStandardStreams(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, kOwnerOnlyMode));
    if (isOpen() || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
        return isOpen() ? SystemError{} : SystemError::last();
    }

    const std::string prefix = path_join(folder, "scratch-") + std::to_string(::getpid()) + '-';
    for (int attempt = 0; attempt < kUniqueNameTries; ++attempt) {
        const std::string path = prefix + std::to_string(attempt);
        descriptor_ = awayFromStandardStreams(
            ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnlyMode));
        if (isOpen()) {
            // The file lives on through the open descriptor once its name is gone.
            if (::unlink(path.c_str()) == 0) return {};
            // Saved before the file is closed, since closing could change the last error.
            const SystemError error = SystemError::last();
            *this = File();
            return error;
        }
        // Only a taken name is worth another number; a missing folder or a refused permission
        // would fail again.
        if (errno != EEXIST) break;
    }
    return SystemError::last();
}

SystemError File::close() {
    if (!isOpen()) return {};
    const SystemError fault = written_ ? fault_before(StoreStep::Close) : SystemError{};
    // The descriptor is really closed even when the hook asks for a failure, so nothing leaks. It
    // is forgotten before the outcome is known, because its number may be reused at once and a
    // second close could hit another file.
    const SystemError error = outcomeOf(::close(std::exchange(descriptor_, -1)));
    return fault ? fault : error;
}

SystemError File::lockForWriting() {
    // A file system without locks must not keep its files from being opened.
    const SystemError error = outcomeOf(::flock(descriptor_, LOCK_EX | LOCK_NB));
    return error.number == EWOULDBLOCK ? error : SystemError{};
}

SystemError File::lockForReading() {
    const SystemError error = outcomeOf(::flock(descriptor_, LOCK_SH | LOCK_NB));
    // Only a conflicting lock is a failure; as with the writers' lock, a file system that cannot
    // lock does not stop the reader.
    return error.number == EWOULDBLOCK ? error : SystemError{};
}

// A lock of the open file description, not of the process: two opens in one process keep each other away too, and
// closing some other descriptor of the file keeps it.
SystemError File::holdAgainstOtherOpens() {
    const SystemError error = lockWhole(descriptor_, F_WRLCK);
    // The system may report a conflict with either number, so both become EAGAIN and callers need
    // to test for one.
    return error.number == EAGAIN || error.number == EACCES ? SystemError{EAGAIN} : SystemError{};
}

void File::letGo() { static_cast<void>(lockWhole(descriptor_, F_UNLCK)); }

Transfer File::readAt(u64 offset, std::span<u8> buffer) const {
    if (SystemError fault = fault_beforeRead(descriptor_)) return {0, fault};
    return transferAll(buffer.size(), [&](size_t done) {
        return ::pread(descriptor_, buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset + done));
    });
}

Transfer File::writeAt(u64 offset, std::span<const u8> bytes) {
    written_ = true;
    const Transfer transfer = writeAll(bytes.size(), [&](size_t done) {
        return ::pwrite(descriptor_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    });
    // Reports the bytes that went in, even when an error cut the write short.
    if (transfer.count > 0) fault_watch({StoreStep::Write, descriptor_, {}, offset, bytes.first(transfer.count)});
    return transfer;
}

Transfer File::writeGatheredAt(u64 offset, std::span<const std::span<const u8>> pieces) {
    written_ = true;
    std::vector<iovec> vectors;
    vectors.reserve(pieces.size());
    for (const std::span<const u8> piece : pieces) {
        // Empty pieces are left out, since a call made up of them alone would write 0 bytes and
        // look like a lack of progress. The cast is needed because iovec has no const form;
        // writing only reads from it.
        if (!piece.empty()) vectors.push_back({const_cast<u8*>(piece.data()), piece.size()});
    }
    size_t total = 0;
    for (const iovec& vector : vectors) total += vector.iov_len;
    size_t next = 0;  // the first vector not yet written whole
    const Transfer transfer = writeAll(total, [&](size_t done) {
        // One call takes at most IOV_MAX vectors; the rest follow on later passes.
        const int count = static_cast<int>(std::min<size_t>(IOV_MAX, vectors.size() - next));
        const ssize_t wrote = ::pwritev(descriptor_, vectors.data() + next, count, static_cast<off_t>(offset + done));
        // Moves the vectors on by what was written, in step with done. If 4 bytes go out of pieces
        // of 3 and 5, next becomes 1 and the second vector keeps its last 4 bytes. A failed call
        // changes nothing, so it can be repeated.
        for (size_t left = wrote > 0 ? static_cast<size_t>(wrote) : 0; left > 0;) {
            const size_t taken = std::min(left, vectors[next].iov_len);
            vectors[next].iov_base = static_cast<u8*>(vectors[next].iov_base) + taken;
            vectors[next].iov_len -= taken;
            left -= taken;
            if (vectors[next].iov_len == 0) ++next;
        }
        return wrote;
    });
    // Seen as a write of each piece in turn, as far as the bytes went.
    u64 at = offset;
    for (const std::span<const u8> piece : pieces) {
        // Uses the pieces, as the vectors have been used up. In the same example the events are 3
        // bytes at offset and 1 byte at offset + 3, and the loop ends.
        const size_t reached = std::min<size_t>(piece.size(), offset + transfer.count - at);
        if (reached > 0) fault_watch({StoreStep::Write, descriptor_, {}, at, piece.first(reached)});
        at += reached;
        if (reached < piece.size()) break;
    }
    return transfer;
}

Transfer File::read(std::span<u8> buffer) {
    if (SystemError fault = fault_beforeRead(descriptor_)) return {0, fault};
    return transferAll(buffer.size(),
                       [&](size_t done) { return ::read(descriptor_, buffer.data() + done, buffer.size() - done); });
}

Transfer File::write(std::span<const u8> bytes) {
    written_ = true;
    return writeAll(bytes.size(),
                    [&](size_t done) { return ::write(descriptor_, bytes.data() + done, bytes.size() - done); });
}

SystemError File::seek(u64 offset) { return outcomeOf(::lseek(descriptor_, static_cast<off_t>(offset), SEEK_SET)); }

std::optional<u64> File::position() const {
    // A move by 0 from the current place only asks for it. A pipe has no position, so the answer
    // is empty.
    const off_t offset = ::lseek(descriptor_, 0, SEEK_CUR);
    if (offset < 0) return std::nullopt;
    return static_cast<u64>(offset);
}

std::optional<u64> File::size() const {
    const auto status = statusOf(descriptor_);
    if (!status) return std::nullopt;
    return static_cast<u64>(status->st_size);
}

std::optional<FileId> File::id() const {
    const auto status = statusOf(descriptor_);
    if (!status) return std::nullopt;
    return FileId{status->st_dev, status->st_ino};
}

std::optional<FileFacts> File::facts() const {
    // One status call fills all the fields, so they describe the same moment.
    const auto status = statusOf(descriptor_);
    if (!status) return std::nullopt;
    return FileFacts{.id = {status->st_dev, status->st_ino},
                     .owner = status->st_uid,
                     .group = status->st_gid,
                     .permissions = static_cast<u32>(status->st_mode & kPermissionBits),
                     .isRegular = S_ISREG(status->st_mode)};
}

SystemError File::resize(u64 length) {
    if (SystemError fault = fault_before(StoreStep::Resize)) return fault;
    const SystemError error = outcomeOf(::ftruncate(descriptor_, static_cast<off_t>(length)));
    if (!error) fault_watch({StoreStep::Resize, descriptor_, {}, length, {}});
    return error;
}

SystemError File::reserve(u64 length) {
    const std::optional<u64> old = size();
    if (!old) return SystemError::last();
    if (length <= *old) return {};
    if (SystemError fault = fault_before(StoreStep::Resize)) return fault;

    // This call returns its error number instead of setting errno, so it bypasses outcomeOf.
    // Growing from 100 to 150 allocates 50 bytes from offset 100.
    const SystemError error{
        ::posix_fallocate(descriptor_, static_cast<off_t>(*old), static_cast<off_t>(length - *old))};
    // A failed allocation may already have lengthened the file, so it is cut back.
    if (error) static_cast<void>(outcomeOf(::ftruncate(descriptor_, static_cast<off_t>(*old))));
    if (!error) fault_watch({StoreStep::Resize, descriptor_, {}, length, {}});
    return error;
}

SystemError File::sync() {
    if (SystemError fault = fault_before(StoreStep::Sync)) return fault;
    const SystemError error = outcomeOf(::fsync(descriptor_));
    if (!error) fault_watch({StoreStep::Sync, descriptor_, {}, 0, {}});
    return error.number == EINVAL ? SystemError{} : error;  // a pipe or a device has nothing to sync
}

SystemError File::copyPermissionsFrom(std::string_view path) {
    struct stat model {};
    if (::stat(path_native(path).c_str(), &model) != 0) return SystemError::last();
    mode_t permissions = model.st_mode & kPermissionBits;
    // Comes before the bits are set, because its outcome decides whether the group bits may stay.
    if (::fchown(descriptor_, model.st_uid, model.st_gid) != 0 &&
        ::fchown(descriptor_, static_cast<uid_t>(-1), model.st_gid) != 0) {
        permissions &= ~mode_t{S_IRWXG};
    }
    return outcomeOf(::fchmod(descriptor_, permissions));
}

bool file_userMayWrite(const FileFacts& file, u32 user) {
    if (user == 0 || user == file.owner) return true;
    // A member of the group is judged by the group bits alone, as the system does it: with 0606 a
    // member may not write although strangers may.
    return isMember(user, file.group) ? (file.permissions & S_IWGRP) != 0 : (file.permissions & S_IWOTH) != 0;
}

bool file_writersMayWrite(const FileFacts& written, const FileFacts& file) {
    // Needs both bits, since a file that lets others write can still shut out its own group.
    const bool everyone = (file.permissions & S_IWGRP) != 0 && (file.permissions & S_IWOTH) != 0;
    const bool itsGroup = everyone || (written.group == file.group && (file.permissions & S_IWGRP) != 0);
    // Checks the writers of written in turn: its owner, its group if the bits admit it, and
    // everyone else if they do. With 0664 on both files but different groups the answer is false.
    return file_userMayWrite(file, written.owner) && ((written.permissions & S_IWGRP) == 0 || itsGroup) &&
           ((written.permissions & S_IWOTH) == 0 || everyone);
}

SystemError file_readBytes(std::string_view path, std::vector<u8>& bytes) { return readWhole(path, bytes); }

SystemError file_readText(std::string_view path, std::string& text) {
    const SystemError error = readWhole(path, text);
    // Runs on the complete text, so a CR and LF that arrived in separate reads are still found
    // together; after an error it treats what was read so far.
    dropCarriageReturns(text);
    return error;
}

}  // namespace qrx
