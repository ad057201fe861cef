#include <algorithm>
#include <bit>

#include "rsc/conversion.h"
#include "tools/numbers.h"

namespace qrx {

namespace {

constexpr int kMaxArrayDepth = 1000;

// An attribute is the memory side's encoding times this number, plus the file side's.
constexpr i32 encodingCountOf(DataKind kind) { return kind == DTYPE_SHORT ? 2 : 3; }

bool isAlignment(u32 value) { return std::has_single_bit(value) && value <= kLargestAlignment; }

// A structure's first scalar carries the structure's alignment. That holds where the structure begins, and so neither
// for an array's later elements nor for elements that follow a count word.
enum class Place { MayBeginStruct, InsideStruct };

class Compiler {
public:
    explicit Compiler(DataDefView items) : items_(items) {}

    Result<ConversionProgram> compile() {
        while (!items_.empty() && !program_.isVoid()) {
            if (QrxStatus status = compileItem(0)) return status;
        }
        if (program_.steps.empty()) return QRXERR_BADDTYPE;
        return std::move(program_);
    }

private:
    const DataDefEntry& take() {
        const DataDefEntry& item = items_.front();
        items_ = items_.subspan(1);
        return item;
    }

    // item: scalar | void | struct-begin | struct-end | array item...
    QrxStatus compileItem(int depth) {
        if (items_.empty() || depth > kMaxArrayDepth) return QRXERR_BADSTEP;
        const DataDefEntry& item = take();
        if (dataDef_isScalar(item.kind)) return compileLoneScalar(item);

        mayMerge_ = false;
        switch (item.kind) {
        case DTYPE_ARRAY: return compileArray(item, depth);
        case DTYPE_STRUCT: return compileBoundary(item, ConversionOp::StructBegin);
        case DTYPE_ENDSTRUCT: return compileBoundary(item, ConversionOp::StructEnd);
        case DTYPE_VOID: return emit({.op = ConversionOp::Void});
        default: return QRX_SUCCESS;
        }
    }

    // Scalars of one kind that follow each other without padding become one step.
    QrxStatus compileLoneScalar(const DataDefEntry& item) {
        const Result<ConversionStep> step = scalarStep(item, 1, Place::MayBeginStruct);
        if (!step) return step.status();
        const bool merge = mayMerge_ && !item.isArrayMember() && continues(program_.steps.back(), *step);
        mayMerge_ = !item.isArrayMember();
        if (!merge) return emit(*step);
        ++program_.steps.back().count;
        return QRX_SUCCESS;
    }

    static bool continues(const ConversionStep& last, const ConversionStep& next) {
        const u32 size = dataDef_naturalSize(next.kind);
        return last.kind == next.kind && last.encoding.memory == next.encoding.memory &&
               last.encoding.file == next.encoding.file && next.alignment.agree() && next.alignment.file == size &&
               last.alignment.memory >= size && last.alignment.file >= size;
    }

    QrxStatus compileArray(const DataDefEntry& array, int depth) {
        if (array.elementCount() < 0 || array.itemsPerElement() < 0) return QRXERR_BADSTEP;
        const auto count = static_cast<u32>(array.elementCount());
        if (count == kCountFromData) {
            if (QrxStatus status = takeCountFromLastStep()) return status;
        }
        if (array.itemsPerElement() == 1 && scalarsFollow()) return compileScalarArray(count);

        const size_t repeat = program_.steps.size();
        program_.steps.push_back({.op = ConversionOp::Repeat, .count = count});
        for (i32 item = 0; item < array.itemsPerElement(); ++item) {
            if (QrxStatus status = compileItem(depth + 1)) return status;
        }
        program_.steps[repeat].groupLength = static_cast<u32>(program_.steps.size() - repeat - 1);
        mayMerge_ = false;
        return QRX_SUCCESS;
    }

    static bool isFixedDimension(const DataDefEntry& item) {
        return item.kind == DTYPE_ARRAY && item.elementCount() > 0 && item.itemsPerElement() == 1;
    }

    // Whether the next item is a scalar, or fixed dimensions of one.
    bool scalarsFollow() const {
        const DataDefView near = items_.first(std::min<size_t>(items_.size(), kMaxArrayDepth));
        const auto element = std::find_if_not(near.begin(), near.end(), isFixedDimension);
        return element != near.end() && dataDef_isScalar(element->kind);
    }

    // Fixed dimensions multiply out to one step.
    QrxStatus compileScalarArray(u32 count) {
        const bool variable = count == kCountFromData;
        const bool rows = variable && isFixedDimension(items_.front());
        u64 scalars = rows ? 1 : count;
        while (isFixedDimension(items_.front())) {
            scalars *= static_cast<u64>(take().elementCount());
            if (!narrow<i32>(scalars)) return QRXERR_BADSTEP;
        }
        if (rows) program_.steps.push_back({.op = ConversionOp::Repeat, .count = kCountFromData, .groupLength = 1});
        const Result<ConversionStep> step =
            scalarStep(take(), static_cast<u32>(scalars), variable ? Place::InsideStruct : Place::MayBeginStruct);
        return step ? emit(*step) : step.status();
    }

    QrxStatus takeCountFromLastStep() {
        if (program_.steps.empty()) return QRXERR_BADSTEP;
        ConversionStep& last = program_.steps.back();
        if (last.op != ConversionOp::Scalars || last.kind == DTYPE_DOUBLE) return QRXERR_BADSTEP;
        last.givesCount = true;
        program_.countsFromData = true;
        return QRX_SUCCESS;
    }

    static Result<ConversionStep> scalarStep(const DataDefEntry& item, u32 count, Place place) {
        const u32 size = dataDef_naturalSize(item.kind);
        ConversionStep step{.op = ConversionOp::Scalars,
                            .alignment = {size, static_cast<u32>(item.alignment)},
                            .count = count,
                            .kind = item.kind};
        if (item.isFirstMember() && place == Place::MayBeginStruct) {
            step.alignment.memory = dataDef_naturalSize(item.enclosingClass());
        } else if (item.isFirstMember()) {
            step.alignment.file = std::min(step.alignment.file, size);
        }
        if (item.kind != DTYPE_CHAR) {
            const i32 encodings = encodingCountOf(item.kind);
            if (item.attribute < 0 || item.attribute >= encodings * encodings) return QRXERR_BADSTEP;
            step.encoding = {item.attribute / encodings, item.attribute % encodings};
        }
        return step;
    }

    QrxStatus compileBoundary(const DataDefEntry& item, ConversionOp op) {
        return emit(
            {.op = op, .alignment = {dataDef_naturalSize(item.structClass()), static_cast<u32>(item.alignment)}});
    }

    QrxStatus emit(const ConversionStep& step) {
        if (!isAlignment(step.alignment.file)) return QRXERR_BADSTEP;
        if (step.op == ConversionOp::Scalars) {
            BothSides<u32>& largest = program_.largestAlignment;
            largest = {std::max(largest.memory, step.alignment.memory), std::max(largest.file, step.alignment.file)};
        }
        program_.holdsDouble |= step.kind == DTYPE_DOUBLE || step.alignment.memory == sizeof(double);
        program_.inPlace &= step.alignment.agree();
        program_.steps.push_back(step);
        return QRX_SUCCESS;
    }

    DataDefView items_;  // those still to be compiled
    ConversionProgram program_;
    bool mayMerge_ = false;  // the last item was a scalar outside any array
};

}  // namespace

Result<ConversionProgram> dataDef_compile(DataDefView items) { return Compiler(items).compile(); }

QrxStatus dataDef_compileNew(std::optional<ConversionProgram>& program, DataDefView items) {
    if (program) return QRXERR_BADARG;
    Result<ConversionProgram> compiled = dataDef_compile(items);
    if (compiled) program = std::move(*compiled);
    return compiled.status();
}

const ConversionProgram& dataDef_builtinProgram() {
    static const ConversionProgram program = *dataDef_compile(dataFmt_builtinDataDef(kDataDefType));
    return program;
}

}  // namespace qrx
