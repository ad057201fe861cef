// Writing a design file: an element put back, a new length word, and the end of a command, which writes all or nothing.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "kez/elements/design_change.h"

namespace qrx::kez {
namespace {

// ---- A new length word ----

// Follows two chains of elements until they are one. Answers where, or the greatest offset when either ends first.
u32 meetingOffset(DesignFile& file, u32 first, u32 second) {
    ElementContext probe(file);
    while (first != second) {
        u32& behind = first < second ? first : second;
        if (!probe.readAt(behind, 0).ok()) return kMaxDesignFileSize;
        behind = probe.end();
    }
    return first;
}

// After an element's length has changed in place, other bytes are elements, but only until the new chain finds back
// into the old one. Reading no further than that keeps the deletion of many complex elements linear.
void rechain(DesignFile& file, ElementPlace place, u32 oldSize) {
    const bool wasMarker = oldSize == kWordSize;
    const u32 end = wasMarker ? kMaxDesignFileSize : meetingOffset(file, place.offset, place.offset + oldSize);
    designFile_reindex(file, place, end);
    file.endOfDesign.reset();
}

// The tables hold an element whose change waits as it is to be, where the file still has it, as they would hold it
// after a change that is made at once.
void indexWaiting(const ElementContext& element) {
    DesignFile& file = element.file();
    file.tables.cells.forget(element.offset(), element.offset() + std::max(element.size(), element.storedSize()));
    designFile_indexElement(element);
}

// Gives the current element new bytes, which begin with the prefix in place of their own, with a plan of its own that
// moves the rest of the file at once.
CondValue replaceAtOnce(DesignFile& file, const ElementPrefix& prefix, std::span<const u8> bytes) {
    const u32 number = file.current.number();
    SizePlan plan(file);
    CondValue status = plan.start(file.current);
    if (status.ok()) status = plan.add(number, prefix, bytes);
    if (!status.ok()) return status;
    status = plan.apply();
    return file.current.number() != 0 ? designFile_readAfterChange(file, status, designFile_position(file, number))
                                      : status;
}

}  // namespace

void designFile_keepFailure(DesignFile& file, CondValue status) {
    if (!status.ok() && file.writeStatus.ok()) file.writeStatus = status;
}

CondValue designFile_noteWrite(DesignFile& file, CondValue status) {
    designFile_keepFailure(file, status);
    return status.ok() ? kSuccess : status;
}

void designFile_noteReadFailure(DesignFile& file, CondValue read) {
    if (designFile_readFailed(read)) designFile_keepFailure(file, read);
}

CondValue designFile_readAfterChange(DesignFile& file, CondValue status, CondValue read) {
    designFile_noteReadFailure(file, read);
    return status.ok() && designFile_readFailed(read) ? read : status;
}

CondValue designFile_put(DesignFile& file, u32 offset, ByteView bytes) {
    return designFile_noteWrite(file, fs_blockPut(file.records.data, offset, bytes));
}

CondValue designFile_putPast(DesignFile& file, u32 offset, ByteView bytes) {
    return designFile_noteWrite(file, fs_blockWritePast(file.records.data, offset, bytes));
}

CondValue designFile_readPast(DesignFile& file, u32 offset, std::span<u8> destination) {
    const CondValue status = fs_blockReadPast(file.records.data, offset, destination);
    designFile_keepReadFailure(file, status);
    return status;
}

void designFile_undoCommand(DesignFile& file) {
    const u32 number = std::max(file.current.number(), u32{1});
    BlockFile& window = file.records.data;
    fs_blockClearDirty(window);
    static_cast<void>(fs_blockUnload(window));  // a window with nothing to write back is let go without fail
    rollback_undo(file.rollback, designFile_fsFile(file));
    if (file.rollback.state() == Rollback::State::Stranded) {
        const std::string path = fs_fileGetPath(designFile_fsFile(file));
        if (file.rollback.undoIsLeft()) msgFac_signal(kDgn<"UNDOFAILED">, path);
        if (!file.rollback.undoIsLeft()) msgFac_signal(kDgn<"CHANGESTAYS">, path);
    }
    file.size = static_cast<u32>(fs_fileSize(designFile_fsFile(file)).value);
    file.endOfDesign.reset();
    file.tables = {};
    fs_recordCut(file.records, 0);
    file.current = ElementContext(file);
    // The command answers the failure that undid it. Where the file cannot be read now, the element that is current
    // is one before, or none, and the next command finds its own anew.
    static_cast<void>(designFile_position(file, 1));
    designFile_reindex(file, {1, 0}, kMaxDesignFileSize);
    static_cast<void>(designFile_position(file, number));
}

CondValue designFile_checkChangeable(DesignFile& file) {
    if (designFile_isReadOnly(file)) return kFs<"READONLY">;
    if (file.current.number() == 0) return kDgn<"NOELEM">;
    return file.current.isEndOfDesign() ? kDgn<"EOD"> : kSuccess;
}

CondValue designFile_flush(DesignFile& file) {
    designFile_keepFailure(file, std::exchange(file.readStatus, std::nullopt).value_or(kSuccess));
    designFile_keepFailure(file, fs_blockFlush(file.records.data));
    designFile_keepFailure(file,
                           fs_blockTakeWriteBackFailure(file.records.data));  // also of a window that a read moved
    if (file.writeStatus.ok()) designFile_keepFailure(file, rollback_commit(file.rollback, designFile_fsFile(file)));
    if (!file.writeStatus.ok()) designFile_undoCommand(file);
    rollback_finish(file.rollback);
    return std::exchange(file.writeStatus, kSuccess);
}

bool designFile_raiseCounter(DesignFile& file, u32 FileHeaderValues::*counter, u32 used) {
    if (!file.header.holdsCounters || !std::in_range<u16>(u64{used} + 1)) return false;
    file.header.*counter = used + 1;
    file.header.headerChanged = true;
    return true;
}

CondValue designFile_writeCurrent(ElementContext& element) {
    DesignFile& file = element.file();
    const ElementPlace place{element.number(), element.offset()};
    if (element.loadedSize_ == 0) return kDgn<"NOELEM">;

    // While the context's writes join a plan, a change that keeps the size is written at once: the rollback covers the
    // whole command, and what moves later is read as it is then. An element whose change of size waits has its bytes
    // replaced there, unless they are those that it was read again with, which the file still has: an element too long
    // for a context, or cut off by the end of the file, is read again as far as it can be. A context that lacks some of
    // the element's bytes cannot take the place of the whole.
    SizePlan* plan = element.joinedPlan();
    if (plan && plan->holds(place.number)) {
        const bool ownChanges = plan->reads() == SizeChanges::Reads::AsChanged;
        if (!ownChanges) {
            const ByteView stored = element.map(place.offset);
            if (stored.empty()) return designFile_noteWrite(file, element.mapFailure(place.offset));
            if (std::equal(element.bytes_.begin(), element.bytes_.begin() + element.loadedSize_, stored.begin())) {
                return kSuccess;
            }
        }
        if (element.bytes().size() < element.size()) return kDgn<"NOSPACE">;
        if (ownChanges && plan->waits(element.bytes())) return kSuccess;  // as the tables hold it already
        const CondValue status = plan->add(place.number, element.bytes());
        if (status.ok() && ownChanges) indexWaiting(element);
        return status;
    }

    const ByteView bytes{element.bytes_.data(), element.loadedSize_};
    if (const CondValue status = designFile_put(file, place.offset, bytes); !status.ok()) {
        return status;
    }

    const u32 oldSize = element.storedSize_;
    const u32 oldExtent = element.storedExtent_;
    const ByteView written = element.map(place.offset);
    if (written.empty()) return designFile_noteWrite(file, element.mapFailure(place.offset));
    // The bytes are read back as they were written; what load answers besides, whether they are the marker, the
    // element itself tells.
    static_cast<void>(element.load(written, place.offset, place.number));

    // The index stays true up to this element. What follows has other numbers or another nest.
    if (element.storedSize_ != oldSize || element.storedExtent_ != oldExtent) fs_recordCut(file.records, place.number);
    if (element.storedSize_ != oldSize) {
        rechain(file, place, oldSize);
    } else {
        file.tables.cells.forget(place.offset, element.end());
        designFile_indexElement(element);
    }
    return kSuccess;
}

CondValue designFile_demarcate(DesignFile& file) {
    const ElementContext& element = file.current;
    if (element.isNested()) return kDgn<"NESTEOD">;
    if (element.isEndOfDesign()) return kSuccess;
    return designFile_writePrefix(file, {kEndOfDesignWord, element.as<ElementPrefix>().wordsToFollow});
}

CondValue designFile_writePrefix(DesignFile& file, const ElementPrefix& prefix) {
    const ElementPlace place{file.current.number(), file.current.offset()};
    if (place.number == 0) return kDgn<"NOELEM">;
    const ByteView bytes = ByteView(bytesOf(prefix)).clip(0, file.size - place.offset);
    if (const CondValue status = designFile_put(file, place.offset, bytes); !status.ok()) return status;
    rechain(file, place, file.current.storedSize());
    return designFile_reloadFrom(file, place.number);
}

CondValue designFile_replaceCurrent(DesignFile& file, std::span<const u8> bytes) {
    if (const CondValue status = designFile_checkChangeable(file); !status.ok()) return status;
    if (bytes.size() < sizeof(ElementPrefix) || bytes.size() > kMaxElementSize || bytes.size() % kWordSize != 0) {
        return kDgn<"NOSPACE">;
    }
    // The bytes say their own length. The plan puts this prefix in front of the rest of them, which may be the current
    // element's own.
    const ElementPrefix prefix{ByteView(bytes).at<ElementPrefix>(0)->identity,
                               static_cast<u16>(element_wordsToFollow(static_cast<u32>(bytes.size())))};
    if (prefix.identity == kEndOfDesignWord) return kDgn<"EOD">;

    // The first element is changed at once, as it comes first anyway: reading it anew checks the file's header, and
    // what that finds belongs to this change.
    ElementContext& element = file.current;
    const u32 number = element.number();
    SizePlan* joined = element.joinedPlan();
    if (!joined || number == 1) return replaceAtOnce(file, prefix, bytes);
    SizePlan& plan = *joined;
    CondValue status = plan.start(element);
    if (status.ok()) status = plan.add(number, prefix, bytes);
    if (!status.ok()) return status;
    if (plan.reads() == SizeChanges::Reads::AsBefore) return element.readAgain();
    plan.giveWaitingChange(element);
    indexWaiting(element);
    return kSuccess;
}

}  // namespace qrx::kez
