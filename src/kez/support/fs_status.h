// The statuses of the file layer.
#pragma once

#include "kez/support/facility.h"

namespace qrx::kez {

// clang-format off
inline constexpr auto kFsFacility = msgFac_table("FS", 0x005, {
    {0x50009, "SUCCESS", "Operation successful"},
    {0x50011, "FOUND", "File found"},
    {0x50019, "EOFREAD", "End-of-file terminated read--some data read"},
    {0x50021, "EOLREAD", "Read terminated by end-of-line sequence"},
    {0x50029, "MAXREAD", "Read terminated because filled output user buffer"},
    {0x50031, "NULREAD", "Read terminated by null character"},
    {0x500A0, "CANCEL", "Operation canceled by user"},
    {0x50192, "NONAME", "No file name has been specified"},
    {0x5019A, "BADNAME", "Bad file name"},
    {0x501A2, "NODIR", "No such device/directory"},
    {0x501AA, "NOFILE", "No such file"},
    {0x501B2, "NOACCESS", "Access denied to file"},
    {0x501BA, "LOCKED", "File/Device is write locked"},
    {0x50232, "NOTOPEN", "File is not opened"},
    {0x5023A, "OPENED", "Operation not allowed on an open file"},
    {0x50242, "EXISTS", "File already exists"},
    {0x5024A, "READONLY", "File is opened as read-only"},
    {0x50252, "WRITEONLY", "File is opened as write-only"},
    {0x5025A, "POSITION", "Attempt to position before start of file"},
    {0x50262, "EOF", "End-of-file encountered"},
    {0x50322, "DIRFULL", "Directory full"},
    {0x5032A, "DISKFULL", "Disk full"},
    {0x50332, "DISKFMT", "Disk is an unknown format"},
    {0x5033A, "MEMORY", "Error allocating memory"},
    {0x50342, "TOOMANYOPEN", "Too many open files"},
    {0x5034A, "FILESYSTEM", "Internal file system error"},
    {0x50352, "IVFILENUM", "Unrecognized file number"},
    {0x5035A, "BADOPTIONS", "Bad function options"},
    {0x504B2, "CREATE", "Error creating file"},
    {0x504BA, "OPEN", "Error opening file"},
    {0x504C2, "READ", "Error during read operation"},
    {0x504CA, "WRITE", "Error during write operation"},
    {0x504D2, "IO", "Error during read or write operation"},
    {0x504DA, "GETPOS", "Get file position error"},
    {0x505A2, "DUPNAME", "Duplicate filename"},
    {0x50642, "ERROR", "Error"},
    {0x50961, "EOBREAD", "Internal--some data read--terminated by end-of-buffer"},
    {0x50AA2, "FILETOOBIG", "File would grow past the largest size allowed"},
    {0x50AAA, "NAMETOOLONG", "File name too long"},
});
// clang-format on
template <FixedText Keyword>
inline constexpr auto kFs = kMessageOf<kFsFacility, Keyword>;

// The status for an error number of the system; 0 is success.
CondValue fs_statusFromErrno(int errorNumber);

}  // namespace qrx::kez
