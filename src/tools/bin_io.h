// Checked reads and writes. Each moves all its bytes, or tells the error hook why not and answers a code. Each leaves
// the file's position behind the bytes that it moved.
#pragma once

#include "platform/file.h"
#include "tools/status.h"

namespace qrx {

// In place of an offset.
constexpr i64 kAtEnd = -1;
constexpr i64 kAtPosition = -2;

QrxStatus binIO_readAt(std::span<u8> buffer, File& file, i64 offset);
QrxStatus binIO_writeAt(std::span<const u8> bytes, File& file, i64 offset);

// Writes `count` zeros.
QrxStatus pad_file(File& file, i64 offset, size_t count);

// A position beyond the new end moves to it. QRX_FAILED, and no word to the hook, when that cannot be done.
QrxStatus binIO_setFileSize(File& file, u64 length);

// QRX_ERROR when either file cannot be opened. After any failure an old destination is as it was.
QrxStatus binIO_copyFile(std::string_view destination, std::string_view source);

}  // namespace qrx
