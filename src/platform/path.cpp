/*
 * Joins and resolves paths and asks the system about the files behind them. Paths pass through
 * path_native before a system call, so both separators work, and failures come back as none, false
 * or a SystemError. path_followLinks also resolves names that no file has yet; path_canCreate and
 * path_sameFile build on that to judge a file still to be created by its parent directory. Rename
 * and directory sync ask fault_before first and return its error without trying the operation.
 */
#include "platform/path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>

#include "platform/faults.h"
#include "platform/process.h"

namespace qrx {

namespace {

constexpr int kMaxLinks = 40;  // a longer chain is a loop

std::optional<struct stat> statusOf(std::string_view path) {
    struct stat status {};
    // stat follows symbolic links, so the status is that of the file at the end of the chain.
    if (::stat(path_native(path).c_str(), &status) != 0) return std::nullopt;
    return status;
}

std::optional<std::string> readLink(const std::string& path) {
    std::array<char, PATH_MAX> target{};
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return std::nullopt;
    // readlink writes no closing NUL, so the length must delimit the text.
    return std::string(target.data(), static_cast<size_t>(length));
}

// A bare name lies in the current directory. The result may be a view into the path, which must
// outlive it.
std::string_view parentOf(std::string_view path) {
    const std::string_view directory = path_directory(path);
    return directory.empty() ? "." : directory;
}

int accessMode(Access access) {
    switch (access) {
    case Access::Exists: return F_OK;
    case Access::Read: return R_OK;
    case Access::Write: return W_OK;
    case Access::ReadWrite: return R_OK | W_OK;
    }
    return F_OK;
}

}  // namespace

std::string path_join(std::string_view directory, std::string_view name) {
    std::string path(directory);
    // Keeps the user's style: a\b and c give a\b\c, while a and c give a/c.
    if (!path.empty() && !path_isSeparator(path.back())) path += path_separatorOf(directory);
    return path.append(name);
}

std::string path_native(std::string_view path) {
    // c_str() would end at the NUL and name another file; the system refuses an empty name.
    if (path.find('\0') != std::string_view::npos) return {};
    std::string native(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

std::optional<FileId> path_id(std::string_view path) {
    const auto status = statusOf(path);
    if (!status) return std::nullopt;
    // An inode number is unique only within its device, so both are needed.
    return FileId{status->st_dev, status->st_ino};
}

bool path_allows(std::string_view path, Access access) {
    return ::access(path_native(path).c_str(), accessMode(access)) == 0;
}

bool path_isDirectory(std::string_view path) {
    const auto status = statusOf(path);
    return status && S_ISDIR(status->st_mode);
}

bool path_isRegularFile(std::string_view path) {
    const auto status = statusOf(path);
    return status && S_ISREG(status->st_mode);
}

bool path_canCreate(std::string_view path) {
    if (path_exists(path)) return !path_isDirectory(path) && path_allows(path, Access::Write);
    // Creating through a dangling link makes the file where the link points, so that directory is
    // the one to test.
    const std::string target = path_followLinks(path);
    const std::string_view parent = parentOf(target);
    return !path_fileName(target).empty() && path_isDirectory(parent) && path_allows(parent, Access::Write);
}

bool path_sameFile(std::string_view first, std::string_view second) {
    const std::optional<FileId> firstId = path_id(first);
    const std::optional<FileId> secondId = path_id(second);
    // When only one of them exists, the comparison of a value with none gives false.
    if (firstId || secondId) return firstId == secondId;

    // Neither exists: they are the same when the last names match and the parents are one
    // directory, as for a/x and ./a/x.
    const std::string firstTarget = path_followLinks(first);
    const std::string secondTarget = path_followLinks(second);
    if (path_fileName(firstTarget) != path_fileName(secondTarget)) return false;
    const std::optional<FileId> parent = path_id(parentOf(firstTarget));
    // Two missing parents would compare equal as none, hence the first test.
    return parent && parent == path_id(parentOf(secondTarget));
}

std::string path_followLinks(std::string_view path) {
    std::string name = path_native(path);
    for (int links = 0; links < kMaxLinks; ++links) {
        const std::optional<std::string> target = readLink(name);
        // Fails on a name that is no link, which is the normal end of the chain. After kMaxLinks
        // steps the name reached so far is returned.
        if (!target) break;
        // A relative target counts from the link's own directory: d/link pointing to ../f becomes
        // d/../f.
        name = path_isAbsolute(*target) ? *target : path_join(path_directory(name), *target);
    }
    return name;
}

SystemError path_remove(std::string_view path) {
    if (::unlink(path_native(path).c_str()) != 0) return SystemError::last();
    fault_watch({.step = StoreStep::Remove, .path = path});
    return {};
}

SystemError path_rename(std::string_view from, std::string_view to) {
    if (SystemError fault = fault_before(StoreStep::Rename)) return fault;
    return std::rename(path_native(from).c_str(), path_native(to).c_str()) == 0 ? SystemError{} : SystemError::last();
}

SystemError path_syncDirectoryOf(std::string_view path) {
    if (SystemError fault = fault_before(StoreStep::Sync)) return fault;
    const int directory = ::open(std::string(parentOf(path_native(path))).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return SystemError::last();
    // EINVAL comes from file systems that cannot sync a directory and counts as success. The error
    // is taken before close, which may change errno.
    const SystemError error = ::fsync(directory) == 0 || errno == EINVAL ? SystemError{} : SystemError::last();
    ::close(directory);
    return error;
}

std::optional<u64> path_freeSpace(std::string_view path) {
    struct statvfs system {};
    if (::statvfs(path_native(path).c_str(), &system) != 0) return std::nullopt;
    // f_bavail counts blocks of f_frsize bytes: 2,000,000 blocks of 4096 give 8,192,000,000, which
    // needs 64 bits.
    return u64{system.f_bavail} * system.f_frsize;
}

std::optional<std::string> path_currentDirectory() {
    std::array<char, PATH_MAX> directory{};
    // Fails when the path does not fit the buffer, and the result is then none.
    if (!::getcwd(directory.data(), directory.size())) return std::nullopt;
    return directory.data();
}

std::string path_temporaryDirectory() {
    const std::optional<std::string> chosen = process_variable("TMPDIR");
    // An unset TMPDIR, or one that names no directory, falls back to /tmp.
    return chosen && path_isDirectory(*chosen) ? *chosen : "/tmp";
}

std::optional<std::string> path_program() { return readLink("/proc/self/exe"); }

}  // namespace qrx
