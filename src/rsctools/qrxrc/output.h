// The resource file while it is written: from front to back, with a word filled in afterwards here and there.
#pragma once

#include "platform/file.h"
#include "tools/bytes.h"

namespace qrx::rc {

// A write that fails, or that would make the file longer than its offsets can tell, is a fatal error.
class ResourceOutput {
public:
    explicit ResourceOutput(File& file) : file_(file) {}

    i64 position() const { return written_ + static_cast<i64>(pending_.size()); }

    void append(ByteView bytes);

    // Appends zeros up to `end`, if the output is shorter.
    void padTo(i64 end) {
        if (end > position()) appendZeros(end - position());
    }

    // Appends zeros up to a multiple of `alignment` bytes from `origin`.
    void align(i32 alignment, i64 origin = 0);

    // Replaces bytes that were appended in one piece.
    void overwrite(i64 offset, ByteView bytes);

    void flush();

private:
    void appendZeros(i64 count);

    File& file_;
    i64 written_ = 0;
    ByteBuffer pending_;
};

// Ends the program if a step of writing the output has failed.
void qrxrc_requireWritten(SystemError error);

}  // namespace qrx::rc
