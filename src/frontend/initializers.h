// The initialisers of static objects, turned into bytes of initialised data as they are parsed.
#pragma once

#include <string>

#include "frontend/symbols.h"

namespace qrx {

// Expects "=", places the object at the end of the initialised data, aligned, and parses its initialiser. A "[]" array
// gets its element count.
void init_object(FrontEnd& fe, Declaration& object, StorageClass storageClass);

// Packs the values of a run of bit fields into bytes, each from its least significant bit.
class BitFieldPacker {
public:
    // The run begins `start` bytes into its structure; no field lies before that.
    explicit BitFieldPacker(i32 start) : start_(start) {}

    // `value` is cut to the field's width.
    void add(const MemberRecord& field, u32 value);

    // From the start of the run to the last byte that a field reaches into.
    const std::string& bytes() const { return bytes_; }

private:
    i32 start_;
    std::string bytes_;
};

}  // namespace qrx
