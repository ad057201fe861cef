/*
 * Collects appended bytes in memory and writes them to the file in blocks of at least 64 KiB or on
 * an explicit flush. The output position is the length already in the file plus the length still
 * pending, so offsets can be recorded before the bytes are written. Before a write or a resize the
 * new length is checked against the largest 32-bit signed offset.
 */
#include "rsctools/qrxrc/output.h"

#include <limits>

#include "frontend/structures.h"
#include "tools/text_format.h"
#include "tools/tool.h"

namespace qrx::rc {

namespace {

constexpr i64 kBufferSize = 64 * 1024;

void requireRoom(i64 length) {
    if (length > std::numeric_limits<i32>::max()) tool_fatalAtLine("output file is too large.");
}

}  // namespace

void ResourceOutput::append(ByteView bytes) {
    pending_.appendBytes(bytes);
    if (pending_.size() >= kBufferSize) flush();
}

// A long stretch is never held in memory.
void ResourceOutput::appendZeros(i64 count) {
    // Short runs go through the buffer. For longer ones the pending bytes must be flushed first,
    // since they lie before the gap; growing the file then supplies the zeros.
    if (count < kBufferSize) {
        pending_.appendZeros(static_cast<size_t>(count));
        if (pending_.size() >= kBufferSize) flush();
        return;
    }
    flush();
    written_ += count;
    requireRoom(written_);
    qrxrc_requireWritten(file_.resize(static_cast<u64>(written_)));
}

// With origin 0 and alignment 4, position 10 needs 2 bytes of padding and ends at 12.
void ResourceOutput::align(i32 alignment, i64 origin) {
    padTo(position() + decl_alignPadding(position() - origin, alignment));
}

// The bytes lie wholly in the file or wholly in the buffer, because append adds a piece in full
// before it may flush. That is why one comparison of the offset is enough.
void ResourceOutput::overwrite(i64 offset, ByteView bytes) {
    if (offset >= written_) return pending_.putBytes(static_cast<size_t>(offset - written_), bytes);
    qrxrc_requireWritten(file_.writeAt(static_cast<u64>(offset), bytes).error);
}

void ResourceOutput::flush() {
    requireRoom(position());
    qrxrc_requireWritten(file_.writeAt(static_cast<u64>(written_), pending_.view()).error);
    written_ = position();
    pending_.clear();
}

void qrxrc_requireWritten(SystemError error) {
    if (error) tool_fatalAtLine(text_format("unable to write output file: %s", error.text()));
}

}  // namespace qrx::rc
