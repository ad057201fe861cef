#include "tools/numbered_streams.h"

#include <algorithm>

namespace qrx {

namespace {

template <typename Test>
int firstSlot(const NumberedStreams& streams, Test test) {
    const auto found = std::find_if(streams.slots.begin(), streams.slots.end(), test);
    return found == streams.slots.end() ? kNoSlot : static_cast<int>(found - streams.slots.begin());
}

}  // namespace

QrxStatus fileSpec_createNumbered(NumberedStreams& streams, std::string_view path, int& slot) {
    return fileSpec_openNumbered(streams, path, OpenMode::Write, slot) == QRX_SUCCESS ? QRX_SUCCESS : QRX_FAILED;
}

QrxStatus fileSpec_openNumbered(NumberedStreams& streams, std::string_view path, OpenMode mode, int& slot) {
    slot = kNoSlot;
    const int free = firstSlot(streams, [](const File& file) { return !file.isOpen(); });
    if (free == kNoSlot) return QRX_FAILED;
    if (streams.slots[static_cast<size_t>(free)].open(path, mode)) return QRX_CANNOTOPEN;
    slot = free;
    return QRX_SUCCESS;
}

QrxStatus fileSpec_writeNumbered(NumberedStreams& streams, int slot, std::span<const u8> bytes, size_t& written) {
    File* const file = fileSpec_streamOfSlot(streams, slot);
    written = file ? file->write(bytes).count : 0;
    return file && written == bytes.size() ? QRX_SUCCESS : QRX_FAILED;
}

QrxStatus fileSpec_closeNumbered(NumberedStreams& streams, int slot) {
    File* const file = fileSpec_streamOfSlot(streams, slot);
    return file && !file->close() ? QRX_SUCCESS : QRX_FAILED;
}

int fileSpec_slotOfStream(const NumberedStreams& streams, const File* stream) {
    return firstSlot(streams, [&](const File& file) { return &file == stream && file.isOpen(); });
}

File* fileSpec_streamOfSlot(NumberedStreams& streams, int slot) {
    const auto index = static_cast<size_t>(slot);
    return index < streams.slots.size() && streams.slots[index].isOpen() ? &streams.slots[index] : nullptr;
}

}  // namespace qrx
