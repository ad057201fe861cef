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
    default: return kFs<"ERROR">;
    }
}

}  // namespace qrx::kez
