// Holes are the areas of a file that nothing addresses any more. They are known only while the file is open, and
// compression removes them by moving down what lies above.
#pragma once

#include "platform/integers.h"
#include "rsc/handle.h"

namespace qrx {

// Notes a hole. An offset of 0 stands for no area.
QrxStatus rsc_addFreeSpace(RscFileHandle handle, u32 offset, u32 size);

// Flushes the file, removes its holes and answers its new length. The work is done in place, so a failure may leave the
// file damaged: a tool that must not lose one works on a copy.
Result<u32> rsc_compressFile(RscFileHandle handle);

}  // namespace qrx
