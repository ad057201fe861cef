// A stream that is written to its end and then read from its start. It lives in memory, so neither can fail.
#pragma once

#include <initializer_list>

#include "platform/file.h"
#include "tools/bytes.h"

namespace qrx {

struct DumpStream {
    ByteBuffer bytes;
    size_t readPosition = 0;
    File* file = nullptr;  // where flushes go, if anywhere
    size_t flushed = 0;
};

DumpStream dumpstream_create(size_t expectedSize);

// Answers the offset at which the bytes begin.
inline size_t dumpstream_write(DumpStream& stream, ByteView bytes) { return stream.bytes.appendBytes(bytes); }

void dumpstream_rewind(DumpStream& stream);

// Answers how many bytes there were to copy.
size_t dumpstream_read(DumpStream& stream, std::span<u8> destination);

// Opens the file and makes it the one that the stream is flushed to.
SystemError dumpstream_fopen(DumpStream& stream, File& file, std::string_view path, OpenMode mode);

// Writes to the stream's file, if it has one, what has not been written yet.
SystemError dumpstream_flush(DumpStream& stream);

// Releases the streams' memory before their own end does.
void dumpstream_closeAll(std::initializer_list<DumpStream*> streams);

}  // namespace qrx
