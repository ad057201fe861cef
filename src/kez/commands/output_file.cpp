#include "kez/commands/output_file.h"

#include <vector>

namespace qrx::kez {
namespace {

constexpr size_t kWindowSize = 64 * kWindowUnit;
constexpr u32 kDesignHeaderCount = 3;

// Empty for an ordinary element.
Flags<HeaderElement> headerElementOf(const OutputFile& output, const ElementContext& element) {
    const bool isFirst = element.offset() == 0;
    if (output.isCellLibrary) return isFirst ? HeaderElement::FileHeader : Flags<HeaderElement>();
    switch (element.type()) {
    case kDesignHeaderType: return isFirst ? HeaderElement::FileHeader : HeaderElement::ExtendedHeader;
    case kDigitizerType: return HeaderElement::Digitizer;
    case kLevelSymbologyType: return HeaderElement::LevelSymbology;
    default: return {};
    }
}

OutputFile outputLike(const DesignFile& source, const FsSpec& spec) {
    OutputFile output{.is3d = source.header.is3d, .isCellLibrary = designFile_isCellLibrary(source)};
    output.block.file.spec = spec;
    fs_blockSetWindow(output.block, kWindowSize);
    return output;
}

// Finds the marker and the header elements of the file that is to be written on.
CondValue survey(OutputFile& output) {
    DesignFile target;
    designFile_fsFile(target).spec = output.block.file.spec;
    CondValue status = designFile_open(target);
    if (status.ok()) status = designFile_rewind(target);
    if (status.ok() && designFile_isCellLibrary(target) != output.isCellLibrary) return kDgn<"ETYPFTYP">;
    if (status.ok() && target.header.is3d != output.is3d) return kDgn<"ETYPDIM">;
    for (; status.ok(); status = designFile_next(target)) {
        output.headersWritten |= headerElementOf(output, target.current);
    }
    output.writeOffset = target.current.offset();
    if (status == kFs<"EOF">) return kDgn<"NOEOD">;
    return status == kDgn<"EOD"> ? kSuccess : status;
}

CondValue putWholeElement(OutputFile& output, const ElementContext& element) {
    if (element.bytes().size() == element.size()) return fs_blockPut(output.block, output.writeOffset, element.bytes());
    std::vector<u8> bytes(element.size());
    const CondValue status = designFile_readBytes(element.file(), element.offset(), bytes);
    return status.ok() ? fs_blockPut(output.block, output.writeOffset, bytes) : status;
}

}  // namespace

Outcome<OutputFile> cmd_createOutputFile(const DesignFile& source, const FsSpec& spec) {
    OutputFile output = outputLike(source, spec);
    const CondValue status = fs_blockCreate(output.block);
    return {status, std::move(output)};
}

Outcome<OutputFile> cmd_appendOutputFile(const DesignFile& source, const FsSpec& spec) {
    OutputFile output = outputLike(source, spec);
    CondValue status = survey(output);
    if (status.ok()) status = fs_blockOpen(output.block);
    return {status, std::move(output)};
}

CondValue cmd_writeOutputHeader(OutputFile& output, DesignFile& source) {
    const u32 count = output.isCellLibrary ? 1 : kDesignHeaderCount;
    ElementContext element(source);
    CondValue read = designFile_readAt(element, 0, 1);
    for (; read.ok() && element.number() <= count && element.end() <= source.size; read = element.step()) {
        if (const CondValue written = cmd_writeOutputElement(output, element); !written.ok()) return written;
    }
    return kSuccess;
}

CondValue cmd_writeOutputElement(OutputFile& output, const ElementContext& element) {
    const Flags<HeaderElement> header = headerElementOf(output, element);
    if (element.is3d() != output.is3d || output.headersWritten.has(header)) return kSuccess;
    if (element.end() > element.file().size) return kFs<"EOF">;
    if (output.writeOffset + element.size() + kWordSize > kMaxDesignFileSize) return kFs<"DISKFULL">;
    const CondValue status = putWholeElement(output, element);
    if (status.ok()) {
        output.writeOffset += element.size();
        output.headersWritten |= header;
    }
    return status;
}

CondValue cmd_flushOutputFile(OutputFile& output) {
    const CondValue status = fs_blockPut(output.block, output.writeOffset, bytesOf(ul16(kEndOfDesignWord)));
    return status.ok() ? fs_blockFlush(output.block) : status;
}

CondValue cmd_closeOutputFile(OutputFile& output) {
    const CondValue flushed = cmd_flushOutputFile(output);
    const CondValue closed = fs_blockClose(output.block);
    return flushed.ok() ? closed : flushed;
}

}  // namespace qrx::kez
