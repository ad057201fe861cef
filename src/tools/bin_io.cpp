#include "tools/bin_io.h"

#include <algorithm>
#include <array>

#include "platform/output_file.h"
#include "tools/tool_msg.h"

namespace qrx {

namespace {

constexpr size_t kBlockSize = 16384;

SystemError seekTo(File& file, i64 offset) {
    if (offset == kAtPosition) return {};
    if (offset != kAtEnd) return file.seek(static_cast<u64>(offset));
    const std::optional<u64> end = file.size();
    return end ? file.seek(*end) : SystemError::last();
}

QrxStatus fail(QrxStatus status, std::string_view format, SystemError error) {
    toolMsg_callErrorHook(text_format(format, error.number));
    return status;
}

QrxStatus failRead(SystemError error) { return fail(QRXERR_READFAILED, "Read failed, errno = %d.", error); }
QrxStatus failWrite(SystemError error) { return fail(QRXERR_WRITEFAILED, "Error %d on write error.", error); }

}  // namespace

QrxStatus binIO_readAt(std::span<u8> buffer, File& file, i64 offset) {
    if (SystemError error = seekTo(file, offset)) return fail(QRXERR_READFAILED, "Seek error on read.", error);
    const Transfer got = file.read(buffer);
    return got.count == buffer.size() ? QRX_SUCCESS : failRead(got.error);
}

QrxStatus binIO_writeAt(std::span<const u8> bytes, File& file, i64 offset) {
    if (SystemError error = seekTo(file, offset)) return fail(QRXERR_WRITEFAILED, "Seek error on write.", error);
    const Transfer written = file.write(bytes);
    if (!written.error) return QRX_SUCCESS;
    toolMsg_printErr("%d bytes requested, %d bytes written.\n", bytes.size(), written.count);
    return failWrite(written.error);
}

QrxStatus pad_file(File& file, i64 offset, size_t count) {
    if (SystemError error = seekTo(file, offset)) {
        return fail(QRXERR_WRITEFAILED, "pad_file :seek error on output file. Errno = %d.", error);
    }
    const std::array<u8, kBlockSize> zeros{};
    while (count > 0) {
        const Transfer written = file.write(std::span(zeros).first(std::min(count, zeros.size())));
        if (written.error) {
            return fail(QRXERR_WRITEFAILED, "pad_file :write error on output file. Errno = %d.", written.error);
        }
        count -= written.count;
    }
    return QRX_SUCCESS;
}

QrxStatus binIO_setFileSize(File& file, u64 length) {
    const std::optional<u64> position = file.position();
    return !position || file.resize(length) || file.seek(std::min(*position, length)) ? QRX_FAILED : QRX_SUCCESS;
}

QrxStatus binIO_copyFile(std::string_view destination, std::string_view source) {
    File input;
    OutputFile output;
    if (input.open(source, OpenMode::Read) || output.open(destination, OutputKind::Copy)) return QRX_ERROR;

    std::array<u8, kBlockSize> block{};
    for (Transfer got{block.size(), {}}; got.count == block.size();) {
        got = input.read(block);
        if (got.error) return failRead(got.error);
        const std::span<const u8> piece = std::span(block).first(got.count);
        if (QrxStatus status = binIO_writeAt(piece, output.file(), kAtPosition)) return status;
    }
    const SystemError error = output.commit();
    return error ? failWrite(error) : QRX_SUCCESS;
}

}  // namespace qrx
