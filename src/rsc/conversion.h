// Converts data between a file's layout and the native one, by a program compiled from a data definition.
//
// Neither definition nor data is trusted: a run never leaves its buffers, and its time and its result's size are in
// proportion to the size of its source. Padding is measured from the start of each buffer.
#pragma once

#include <optional>
#include <vector>

#include "datafmt/data_def.h"
#include "tools/result.h"

namespace qrx {

enum class ConversionOp : u8 { Scalars, Repeat, Void, StructBegin, StructEnd };

// Something that has one value in memory and another in the file.
template <typename Value>
struct BothSides {
    Value memory;
    Value file;

    bool agree() const { return memory == file; }
};

struct ConversionStep {
    ConversionOp op = ConversionOp::Void;
    BothSides<u32> alignment{1, 1};
    u32 count = 1;        // of scalars or rounds, or kCountFromData
    u32 groupLength = 0;  // the steps after a Repeat that it repeats

    // Of scalars.
    DataKind kind = DTYPE_NONE;
    BothSides<i32> encoding{0, 0};  // byte-order attributes
    bool givesCount = false;        // the last of them is the count of the next step
};

struct ConversionProgram {
    std::vector<ConversionStep> steps;
    BothSides<u32> largestAlignment{1, 1};  // among the scalars; the whole is padded to it
    bool holdsDouble = false;
    bool inPlace = true;  // every item lies at the same offset on both sides
    bool countsFromData = false;

    bool isVoid() const { return !steps.empty() && steps.front().op == ConversionOp::Void; }

    // As the host counts a program's bytes: a header of eight words, and five words for each step.
    size_t size() const { return (8 + 5 * steps.size()) * sizeof(u32); }
};

constexpr size_t kMaxStructDepth = 200;
constexpr u32 kLargestAlignment = 128;

// Items of unknown kinds are passed over. QRXERR_BADDTYPE when no other is there, QRXERR_BADSTEP for a malformed one.
Result<ConversionProgram> dataDef_compile(DataDefView items);

// The same into a place that must hold no program yet, or the answer is QRXERR_BADARG.
QrxStatus dataDef_compileNew(std::optional<ConversionProgram>& program, DataDefView items);

// The program that converts definition resources themselves.
const ConversionProgram& dataDef_builtinProgram();

enum class ConversionDirection { Load, Store };

struct ConversionContext {
    ConversionDirection direction;
    ByteView source;
    std::optional<MutableByteView> target;  // none: only compute the size. Its padding is left as it is.
};

// Answers the size of the converted data. Padding may be missing at the end of either buffer; a source that lacks
// more gives QRXERR_BADSTEP. The two may be the same buffer when the program works in place.
Result<size_t> dataDef_run(const ConversionContext& context, const ConversionProgram& program);

}  // namespace qrx
