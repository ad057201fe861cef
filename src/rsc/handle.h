// How callers of the resource library name a file, and on whose behalf they open it.
//
// Throughout the library an empty alias means that there is none, and operations that take no owner act for the
// built-in one.
#pragma once

#include <string>
#include <vector>

#include "tools/result.h"

namespace qrx {

// A small positive number, valid until its last open is closed.
enum class RscFileHandle : i32 {};

// No file. Operations that search take it to mean every file of the owner.
constexpr RscFileHandle kAnyRscFile{0};

enum RscOpenMode : u32 {
    kRscRead = 0,
    kRscWrite = 0x01,
    kRscNoFlush = 0x02,  // the last close neither flushes nor compresses
    kRscSearchFirst = 0x04,
    kRscNotSearchable = 0x08,
    kRscDenyWrite = 0x10,  // to other owners
    kRscStub = 0x20,       // rsc_closeOwnerFiles leaves its last open
    kRscInGroup = 0x40,    // closed by RscCloseScope::Group
    kRscFlushAlways = 0x80,
};

// The lists hold a handle once for each open that has not been closed, the newest first.
struct RscOwner {
    std::string defaultFileName;  // opened when an open names no file
    std::vector<RscFileHandle> handles;
    std::vector<RscFileHandle> firstSearched;
};

RscOwner& rsc_getDefaultOwner();

// Why the last load, resize or request for a stream failed.
extern QrxStatus qrxErrno;

}  // namespace qrx
