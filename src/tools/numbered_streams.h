// A small table of open files that are known by their slot numbers.
#pragma once

#include <array>

#include "platform/file.h"
#include "tools/status.h"

namespace qrx {

constexpr int kNoSlot = -1;

struct NumberedStreams {
    std::array<File, 15> slots;
};

// QRX_FAILED when no slot is free or the file cannot be created.
QrxStatus fileSpec_createNumbered(NumberedStreams& streams, std::string_view path, int& slot);

// QRX_FAILED when no slot is free, QRX_CANNOTOPEN when the file does not open.
QrxStatus fileSpec_openNumbered(NumberedStreams& streams, std::string_view path, OpenMode mode, int& slot);

// QRX_FAILED when the slot is free or not all the bytes were written.
QrxStatus fileSpec_writeNumbered(NumberedStreams& streams, int slot, std::span<const u8> bytes, size_t& written);
QrxStatus fileSpec_closeNumbered(NumberedStreams& streams, int slot);

int fileSpec_slotOfStream(const NumberedStreams& streams, const File* stream);
File* fileSpec_streamOfSlot(NumberedStreams& streams, int slot);

}  // namespace qrx
