// What the routines of the tool library and of the resource library answer. Some of these numbers reach the user, in
// messages and as exit statuses.
#pragma once

#include "platform/integers.h"

namespace qrx {

enum [[nodiscard]] QrxStatus : i32{
    QRX_SUCCESS = 0,
    QRX_ERROR = 0x8000,  // a failure with nothing more to say

    // File searches, numbered streams and raw transfers.
    QRX_FAILED = -1,  // not found, not creatable, no free slot, or too few bytes
    QRX_CANNOTOPEN = 5,
    QRX_ONLYREADABLE = 42,

    QRXERR_FILEREADONLY = -108,
    QRXERR_WRITEFAILED = -111,
    QRXERR_INSFMEMORY = -116,
    QRXERR_READFAILED = -120,
    QRXERR_NOTINLIST = -123,
    QRXERR_AMBIGUOUSALIAS = -124,
    QRXERR_BADARG = -126,
    QRXERR_BADINDEX = -134,
    QRXERR_NULLBUFFER = -153,
    QRXERR_NULLRESULT = -509,
    QRXERR_NOTSTRINGLIST = -725,

    // Resource files.
    QRXERR_BADCACHESIZE = -900,  // also: no n-th resource, no direct add pending
    QRXERR_NOTRSCFILE = -901,
    QRXERR_RSCFILENOTFOUND = -903,
    QRXERR_RSCNOMEMORY = -904,
    QRXERR_NOTWRITABLE = -906,
    QRXERR_NOTLOADED = -907,
    QRXERR_TYPENOTFOUND = -908,
    QRXERR_DUPLICATE = -909,
    QRXERR_RSCINUSE = -911,
    QRXERR_RSCNOTFOUND = -912,
    QRXERR_BADQUERY = -914,
    QRXERR_DIRECTADDPENDING = -915,
    QRXERR_NOINDEXBLOCK = -916,
    QRXERR_FILENOTOPEN = -917,
    QRXERR_ZEROSIZE = -918,
    QRXERR_BADHANDLE = -919,
    QRXERR_EMPTYALIAS = -920,
    QRXERR_OPENFAILED = -922,
    QRXERR_NOFREEHANDLE = -923,

    // Data conversion.
    QRXERR_BADSTEP = -1100,
    QRXERR_NOTCVOP = -1101,
    QRXERR_BADDTYPE = -1102,
    QRXERR_DATADEFNOTFOUND = -1103,
    QRXERR_SAMEBUFFER = -1104,
    QRXERR_UNKNOWNPLATFORM = -1106,
    QRXERR_VOIDFIRST = -1107,
};

}  // namespace qrx
