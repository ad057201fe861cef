#include "tools/dumpstream.h"

#include <algorithm>

namespace qrx {

DumpStream dumpstream_create(size_t expectedSize) {
    DumpStream stream;
    stream.bytes.reserve(expectedSize);
    return stream;
}

void dumpstream_rewind(DumpStream& stream) { stream.readPosition = 0; }

size_t dumpstream_read(DumpStream& stream, std::span<u8> destination) {
    const ByteView available = stream.bytes.view().clip(stream.readPosition, destination.size());
    std::copy(available.begin(), available.end(), destination.begin());
    stream.readPosition += available.size();
    return available.size();
}

SystemError dumpstream_fopen(DumpStream& stream, File& file, std::string_view path, OpenMode mode) {
    const SystemError error = file.open(path, mode);
    stream.file = error ? nullptr : &file;
    stream.flushed = 0;
    return error;
}

SystemError dumpstream_flush(DumpStream& stream) {
    if (!stream.file) return {};
    const Transfer written = stream.file->writeAt(stream.flushed, stream.bytes.view().clip(stream.flushed));
    stream.flushed += written.count;
    return written.error;
}

void dumpstream_closeAll(std::initializer_list<DumpStream*> streams) {
    for (DumpStream* stream : streams) *stream = {};
}

}  // namespace qrx
