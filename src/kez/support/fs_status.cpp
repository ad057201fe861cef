/*
 * Maps system error numbers to FS statuses, several to one, so the number cannot be told from the
 * status afterwards. Whatever is not listed becomes ERROR, EEXIST included, which
 * fs_fileCreateLike therefore handles before coming here.
 */
#include "kez/support/fs_status.h"

#include <cerrno>

namespace qrx::kez {

CondValue fs_statusFromErrno(int errorNumber) {
    switch (errorNumber) {
    case 0: return kFs<"SUCCESS">;
    case ENOENT: return kFs<"NOFILE">;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kFs<"NOACCESS">;
    case EBADF: return kFs<"NOTOPEN">;
    case EIO: return kFs<"IO">;
    case ENODEV:
    case ENOTDIR: return kFs<"NODIR">;
    case ENOSPC: return kFs<"DISKFULL">;
    case EFBIG: return kFs<"FILETOOBIG">;
    case ENAMETOOLONG: return kFs<"NAMETOOLONG">;
    case ELOOP: return kFs<"NOACCESS">;  // a symbolic link where none may be
    default: return kFs<"ERROR">;
    }
}

}  // namespace qrx::kez
