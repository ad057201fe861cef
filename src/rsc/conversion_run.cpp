#include <array>
#include <cstring>

#include "datafmt/reorder.h"
#include "rsc/conversion.h"
#include "tools/numbers.h"

namespace qrx {

namespace {

// A sound definition takes a few steps for each byte, and one nested as deeply as may be still far fewer than this.
// Only one that repeats steps which read nothing runs out.
constexpr u64 kStepsPerByte = 1024;

// No format aligns to more than eight, so padding before and after a single char makes less of it than this. Only a
// definition that keeps padding where it reads nothing goes beyond.
constexpr u64 kMostBytesPerByte = 16;

constexpr i32 kNativeEncoding = 0;

// Both may be the same bytes. The encoding is not the native one.
void decode(DataKind kind, i32 encoding, MutableByteView to, ByteView from) {
    if (kind == DTYPE_SHORT) return dataFmt_swap16(to, from);
    if (kind == DTYPE_LONG) return (encoding == ATTR_L_BE ? dataFmt_swap32 : dataFmt_copySwapLongHalves)(to, from);
    (encoding == ATTR_D_BE ? dataFmt_copyReverseDoubles : dataFmt_copyVaxDToIeee)(to, from);
}

// Every change of byte order is its own inverse.
void encode(DataKind kind, i32 encoding, MutableByteView to, ByteView from) {
    if (kind == DTYPE_DOUBLE && encoding == ATTR_D_VD) return dataFmt_copyIeeeToVaxD(to, from);
    decode(kind, encoding, to, from);
}

void recode(DataKind kind, i32 toEncoding, MutableByteView to, i32 fromEncoding, ByteView from) {
    if (toEncoding == fromEncoding) {
        std::memmove(to.data(), from.data(), from.size());
    } else if (fromEncoding == kNativeEncoding) {
        encode(kind, toEncoding, to, from);
    } else {
        decode(kind, fromEncoding, to, from);
        if (toEncoding != kNativeEncoding) encode(kind, toEncoding, to, to);
    }
}

// Chars are unsigned, shorts and longs signed.
i32 lastValueOf(DataKind kind, i32 encoding, ByteView items) {
    const ByteView last = items.clip(items.size() - dataDef_naturalSize(kind));
    std::array<u8, sizeof(i32)> native{};
    recode(kind, kNativeEncoding, {native.data(), last.size()}, encoding, last);
    const i32 value = std::bit_cast<il32>(native);
    return kind == DTYPE_SHORT ? static_cast<i16>(value) : value;
}

// Alignments are powers of two.
u64 alignUp(u64 offset, u32 alignment) { return (offset + alignment - 1) & ~u64{alignment - 1}; }

class Run {
public:
    explicit Run(const ConversionContext& context)
        : context_(context), stepsLeft_(kStepsPerByte * (context.source.size() + 1)) {}

    Result<size_t> run(const ConversionProgram& program) {
        if (QrxStatus status = runSteps(program.steps)) return status;
        const u64 size = alignUp(cursors_.target, targetSide(program.largestAlignment));
        if (size > kMostBytesPerByte * context_.source.size() + kLargestAlignment || !narrow<i32>(size))
            return QRXERR_BADSTEP;
        return size;
    }

private:
    struct Cursors {
        u64 source;
        u64 target;
    };

    template <typename Value>
    Value sourceSide(BothSides<Value> sides) const {
        return context_.direction == ConversionDirection::Load ? sides.file : sides.memory;
    }

    template <typename Value>
    Value targetSide(BothSides<Value> sides) const {
        return context_.direction == ConversionDirection::Load ? sides.memory : sides.file;
    }

    // The compiler bounds the depth of groups, and with it this recursion.
    QrxStatus runSteps(std::span<const ConversionStep> steps) {
        for (size_t at = 0; at < steps.size(); at += 1 + steps[at].groupLength) {
            if (stepsLeft_-- == 0) return QRXERR_BADSTEP;
            if (QrxStatus status = runStep(steps[at], steps.subspan(at + 1, steps[at].groupLength))) return status;
        }
        return QRX_SUCCESS;
    }

    QrxStatus runStep(const ConversionStep& step, std::span<const ConversionStep> group) {
        switch (step.op) {
        case ConversionOp::Scalars: return convertScalars(step);
        case ConversionOp::Repeat: return repeat(group, countOf(step));
        case ConversionOp::StructBegin: return beginStruct(step);
        case ConversionOp::StructEnd: return endStruct(step);
        case ConversionOp::Void: break;
        }
        return QRX_SUCCESS;
    }

    i64 countOf(const ConversionStep& step) const {
        return step.count == kCountFromData ? i64{countFromData_} : i64{step.count};
    }

    QrxStatus repeat(std::span<const ConversionStep> group, i64 rounds) {
        for (; rounds > 0 && !group.empty(); --rounds) {
            if (QrxStatus status = runSteps(group)) return status;
        }
        return QRX_SUCCESS;
    }

    QrxStatus convertScalars(const ConversionStep& step) {
        const i64 count = countOf(step);
        if (count < 0) return QRXERR_BADSTEP;
        align(step.alignment);
        if (count == 0) return QRX_SUCCESS;

        const u64 size = static_cast<u64>(count) * dataDef_naturalSize(step.kind);
        const std::optional<ByteView> from = context_.source.slice(cursors_.source, size);
        if (!from) return QRXERR_BADSTEP;
        if (step.givesCount) countFromData_ = lastValueOf(step.kind, sourceSide(step.encoding), *from);
        if (context_.target) {
            const std::optional<MutableByteView> to = context_.target->slice(cursors_.target, size);
            if (!to) return QRXERR_BADARG;
            recode(step.kind, targetSide(step.encoding), *to, sourceSide(step.encoding), *from);
        }
        cursors_ = {cursors_.source + size, cursors_.target + size};
        return QRX_SUCCESS;
    }

    QrxStatus beginStruct(const ConversionStep& step) {
        if (depth_ == structStarts_.size()) return QRXERR_INSFMEMORY;
        align(step.alignment);
        structStarts_[depth_++] = cursors_;
        return QRX_SUCCESS;
    }

    QrxStatus endStruct(const ConversionStep& step) {
        if (depth_ == 0) return QRXERR_BADSTEP;
        align(step.alignment, structStarts_[--depth_]);
        return QRX_SUCCESS;
    }

    void align(BothSides<u32> alignment, Cursors origin = {0, 0}) {
        cursors_.source = origin.source + alignUp(cursors_.source - origin.source, sourceSide(alignment));
        cursors_.target = origin.target + alignUp(cursors_.target - origin.target, targetSide(alignment));
    }

    const ConversionContext& context_;
    u64 stepsLeft_;
    Cursors cursors_{0, 0};
    i32 countFromData_ = 0;
    size_t depth_ = 0;
    std::array<Cursors, kMaxStructDepth> structStarts_;  // not cleared: a run is often only a few bytes long
};

}  // namespace

Result<size_t> dataDef_run(const ConversionContext& context, const ConversionProgram& program) {
    if (program.steps.empty()) return QRXERR_NOTCVOP;
    if (context.target && !context.target->data()) return QRXERR_NULLBUFFER;
    if (context.target && context.target->data() == context.source.data() && !program.inPlace) return QRXERR_SAMEBUFFER;
    if (program.isVoid()) return QRXERR_VOIDFIRST;
    return Run(context).run(program);
}

}  // namespace qrx
