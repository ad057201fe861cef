#include "kez/commands/output_file.h"

#include <algorithm>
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
    // A window that is not open yet has nothing to write back, which is all that could fail.
    static_cast<void>(fs_blockSetWindow(output.block, kWindowSize));
    return output;
}

// Finds the marker and the header elements of the file that is to be written on.
CondValue survey(OutputFile& output) {
    DesignFile target;
    designFile_fsFile(target).spec = output.block.file.spec;
    CondValue status = designFile_open(target);
    output.recovery = target.recovery;
    if (status.ok()) status = designFile_rewind(target);
    if (status.ok() && designFile_isCellLibrary(target) != output.isCellLibrary) return kDgn<"ETYPFTYP">;
    if (status.ok() && target.header.is3d != output.is3d) return kDgn<"ETYPDIM">;
    for (; status.ok(); status = designFile_next(target)) {
        output.contents.headers |= headerElementOf(output, target.current);
    }
    output.contents.end = target.current.offset();
    output.contents.fileSize = target.size;
    output.flushed = output.contents;
    if (status == kFs<"EOF">) return kDgn<"NOEOD">;
    return status == kDgn<"EOD"> ? kSuccess : status;
}

// What a stopped command left beside a file that is about to be emptied is put back first, or it would later be put
// into the new contents. A rollback file that may not be put back keeps the file from being written.
CondValue recoverBeforeEmptying(FsFile& file) {
    CondValue status;
    switch (rollback_recover(file, status)) {
    case Recovery::Busy: return kDgn<"BUSY">;
    case Recovery::Suspect:
    case Recovery::Stale: return kDgn<"SUSPECTROLLBACK">;
    default: return status;
    }
}

// An output file is written for as long as it is open, so it keeps other writers away as the design file does. A file
// that another editor has open for writing is neither emptied nor written.
CondValue openHeld(OutputFile& output, bool emptied) {
    FsFile& file = output.block.file;
    CondValue status = emptied ? fs_fileOpenOrCreate(file) : fs_blockOpen(output.block);
    if (status.ok()) status = fs_fileHoldForWriting(file);
    if (status.ok() && emptied) status = recoverBeforeEmptying(file);
    if (status.ok() && emptied) status = fs_fileSetEnd(file, 0);
    if (status.ok()) rollback_attach(*output.rollback, output.block);
    // The failure that stopped the open is answered: nothing has been written that a close could lose.
    if (!status.ok()) static_cast<void>(fs_fileClose(file));
    return status;
}

CondValue putWholeElement(OutputFile& output, const ElementContext& element) {
    if (element.bytes().size() == element.size())
        return fs_blockPut(output.block, output.contents.end, element.bytes());
    std::vector<u8> bytes(element.size());
    const CondValue status = designFile_readBytes(element.file(), element.offset(), bytes);
    return status.ok() ? fs_blockPut(output.block, output.contents.end, bytes) : status;
}

// As far as the source has them whole.
CondValue putHeaderElements(OutputFile& output, DesignFile& source) {
    const u32 count = output.isCellLibrary ? 1 : kDesignHeaderCount;
    ElementContext element(source);
    CondValue read = designFile_readAt(element, 0, 1);
    for (; read.ok() && element.number() <= count && element.end() <= source.size; read = element.step()) {
        if (const CondValue written = cmd_writeOutputElement(output, element); !written.ok()) return written;
    }
    return kSuccess;
}

// The marker and the elements before it reach the disk together, and then the rollback file goes.
CondValue storeWithMarker(OutputFile& output) {
    OutputContents& contents = output.contents;
    contents.fileSize = std::max(contents.fileSize, contents.end + kWordSize);
    CondValue status = fs_blockPut(output.block, contents.end, bytesOf(ul16(kEndOfDesignWord)));
    if (status.ok()) status = fs_blockFlush(output.block);
    if (status.ok()) status = fs_blockTakeWriteBackFailure(output.block);
    return status.ok() ? rollback_commit(*output.rollback, output.block.file) : status;
}

}  // namespace

Outcome<OutputFile> cmd_createOutputFile(DesignFile& source, const FsSpec& spec) {
    OutputFile output = outputLike(source, spec);
    CondValue status = openHeld(output, true);
    if (status.ok()) status = putHeaderElements(output, source);
    if (status.ok()) status = cmd_flushOutputFile(output);
    return {status, std::move(output)};
}

Outcome<OutputFile> cmd_appendOutputFile(const DesignFile& source, const FsSpec& spec) {
    OutputFile output = outputLike(source, spec);
    CondValue status = survey(output);
    if (status.ok()) status = openHeld(output, false);
    return {status, std::move(output)};
}

CondValue cmd_writeOutputElement(OutputFile& output, const ElementContext& element) {
    const Flags<HeaderElement> header = headerElementOf(output, element);
    if (element.is3d() != output.is3d || output.contents.headers.has(header)) return kSuccess;
    if (element.end() > element.file().size) return kFs<"EOF">;
    if (output.contents.end + element.size() + kWordSize > kMaxDesignFileSize) return kFs<"DISKFULL">;
    const CondValue status = putWholeElement(output, element);
    if (status.ok()) {
        output.contents.end += element.size();
        output.contents.headers |= header;
    }
    return status;
}

CondValue cmd_flushOutputFile(OutputFile& output) {
    const CondValue status = storeWithMarker(output);
    if (status.ok()) {
        output.flushed = output.contents;
        rollback_finish(*output.rollback);
    } else {
        cmd_undoOutputFile(output);
    }
    return status;
}

void cmd_undoOutputFile(OutputFile& output) {
    output.contents = output.flushed;
    static_cast<void>(fs_blockTakeWriteBackFailure(output.block));  // the command's, which has been reported
    fs_blockClearDirty(output.block);
    static_cast<void>(fs_blockUnload(output.block));  // writes nothing back: nothing in it is changed
    rollback_undo(*output.rollback, output.block.file);
    if (output.rollback->state() == Rollback::State::Stranded) {
        const std::string path = fs_fileGetPath(output.block.file);
        msgFac_signal(output.rollback->undoIsLeft() ? kDgn<"UNDOFAILED"> : kDgn<"CHANGESTAYS">, path);
    }
    rollback_finish(*output.rollback);
}

CondValue cmd_closeOutputFile(OutputFile& output) { return fs_blockClose(output.block); }

}  // namespace qrx::kez
