// Changing a design file: writing an element back, and the changes of size that move the rest of the file.
#include <algorithm>
#include <utility>
#include <vector>

#include "kez/elements/complex_header.h"
#include "kez/elements/design_file.h"
#include "kez/support/progress.h"

namespace qrx::kez {
namespace {

constexpr u32 kChunkSize = 256 * 1024;

// Keeps the first failure for designFile_flush, so that none is lost to a caller that has no status to answer.
CondValue noteWrite(DesignFile& file, CondValue status) {
    if (!status.ok() && file.writeStatus.ok()) file.writeStatus = status;
    return status.ok() ? kSuccess : status;
}

CondValue put(DesignFile& file, u32 offset, ByteView bytes) {
    const auto end = static_cast<u32>(offset + bytes.size());
    const CondValue kept = rollback_keep(file.rollback, file.records.data, {offset, end});
    return noteWrite(file, kept.ok() ? fs_blockPut(file.records.data, offset, bytes) : kept);
}

CondValue designFile_setFileSize(DesignFile& file, u32 size) {
    CondValue status = rollback_keep(file.rollback, file.records.data, {size, file.size});
    if (status.ok()) status = fs_blockFlush(file.records.data);
    if (status.ok()) status = fs_blockSetEnd(file.records.data, size);
    if (status.ok()) file.size = size;
    return noteWrite(file, status);
}

// ---- All or nothing ----

struct HeaderChange {
    ElementPlace place;
    i32 change = 0;
};

// Keeps what a change of size is about to overwrite: every byte from `from` on, and the headers round it.
CondValue beginChangeOfSize(DesignFile& file, u32 from, std::span<const HeaderChange> headers) {
    std::vector<ByteRange> ranges{{from, file.size}};
    for (const HeaderChange& header : headers) {
        ranges.push_back({header.place.offset, header.place.offset + kMaxElementSize});
    }
    const CondValue status = rollback_begin(file.rollback, file.records.data, file.size, ranges);
    if (!status.ok()) msgFac_signal(kDgn<"NOROLLBACK">, rollback_pathOf(designFile_fsFile(file)));
    return noteWrite(file, status);
}

// After a failure: the command's changes are taken back, and what the editor knew of the file is read anew.
void undoCommand(DesignFile& file) {
    const u32 number = std::max(file.current.number(), u32{1});
    rollback_undo(file.rollback, file.records.data);
    file.size = static_cast<u32>(fs_fileSize(designFile_fsFile(file)).value);
    file.endOfDesign.reset();
    file.tables = {};
    fs_recordCut(file.records, 0);
    file.current = ElementContext(file);
    designFile_position(file, 1);
    designFile_reindex(file, {1, 0}, kMaxDesignFileSize);
    designFile_position(file, number);
}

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

// ---- The headers round a change of size ----

// Adds up, for every header that a walk passes, by how much the elements in it change. It keeps a nest of its own,
// since headers that are too deep for that of a context must stay right too.
class HeaderChanges {
public:
    void pass(const ElementContext& element, i32 change) {
        closeUpTo(element.offset());
        if (!open_.empty()) open_.back().change += change;
        lastOffset_ = element.offset();
        lastChange_ = change;

        if (element.extent() > element.size()) {
            const u32 end = element.offset() + element.extent();
            open_.push_back({.place = {element.number(), element.offset()},
                             .ownEnd = end,
                             .end = open_.empty() ? end : std::min(end, open_.back().end)});
        }
    }

    std::vector<HeaderChange> finish() {
        closeUpTo(~u32{0});
        return std::move(closed_);
    }

private:
    struct OpenHeader {
        ElementPlace place;
        u32 ownEnd = 0;
        u32 end = 0;  // no later than those of the headers round it
        i32 change = 0;
    };

    void closeUpTo(u32 offset) {
        while (!open_.empty() && open_.back().end <= offset) {
            const OpenHeader header = open_.back();
            open_.pop_back();
            if (header.change != 0) closed_.push_back({header.place, header.change + uncountedLoss(header)});
            if (!open_.empty()) open_.back().change += header.change;
        }
    }

    // A header that ends inside its last element cannot lose more of that than it counts, or it would lose others.
    i32 uncountedLoss(const OpenHeader& header) const {
        return static_cast<i32>(std::max<i64>(-i64{lastChange_} - (header.ownEnd - lastOffset_), 0));
    }

    std::vector<OpenHeader> open_;
    std::vector<HeaderChange> closed_;
    u32 lastOffset_ = 0;  // of the element that was passed last
    i32 lastChange_ = 0;
};

// Walks from the outermost header round the current element up to the last element that changes, and asks
// `changeOf(element)` how many bytes each gains.
template <typename ChangeOf>
Outcome<std::vector<HeaderChange>> planHeaders(DesignFile& file, u32 lastNumber, ChangeOf changeOf) {
    const ElementContext& first = file.current;
    ElementContext element(file);
    CondValue status = first.isNested() ? element.readAt(first.enclosing()[0].offset, first.enclosing()[0].number)
                                        : element.readAt(first.offset(), first.number());
    HeaderChanges changes;
    for (; status.ok(); status = element.step()) {
        changes.pass(element, changeOf(element));
        if (element.number() == lastNumber) break;
    }
    const bool designEnded = status == kDgn<"EOD"> || status == kFs<"EOF">;
    return {designEnded ? kSuccess : status, changes.finish()};
}

enum class Run { Trial, Real };

CondValue adjustHeaders(DesignFile& file, std::span<const HeaderChange> changes, Run run) {
    ElementContext header(file);
    for (const auto& [place, change] : changes) {
        CondValue status = header.readAt(place.offset, place.number);
        const CGrp* complex = header.elemClass().asComplexHeader();
        if (status.ok() && !(complex && complex->adjustComplexSize(header, change))) status = kDgn<"NOSPACE">;
        if (status.ok() && run == Run::Real) status = designFile_writeCurrent(header);
        if (!status.ok()) return status;
    }
    return kSuccess;
}

// ---- Moving the tail ----

// Bytes that are to leave the file.
struct Gap {
    u32 start = 0;
    u32 end = 0;
};

// Moves what lies between and behind the gaps, which ascend, to the front. Each byte moves once.
CondValue closeGaps(DesignFile& file, std::span<const Gap> gaps) {
    const u32 tailStart = gaps.front().end;
    ProgressBar bar = progress_start(file.size - tailStart);
    std::vector<u8> chunk;
    u32 target = gaps.front().start;
    CondValue status = kSuccess;

    for (size_t i = 0; i < gaps.size(); ++i) {
        const u32 end = i + 1 < gaps.size() ? gaps[i + 1].start : file.size;
        for (u32 source = gaps[i].end; source < end && status.ok();) {
            const u32 length = std::min(end - source, kChunkSize);
            chunk.resize(chunk.size() + length);
            status = designFile_readBytes(file, source, std::span(chunk).last(length));
            source += length;
            if (status.ok() && chunk.size() >= kChunkSize) {
                status = put(file, target, chunk);
                target += static_cast<u32>(chunk.size());
                chunk.clear();
                progress_update(bar, source - tailStart);
            }
        }
    }
    if (status.ok()) status = put(file, target, chunk);
    progress_update(bar, bar.total);
    progress_end(bar);
    return status.ok() ? designFile_setFileSize(file, target + static_cast<u32>(chunk.size()))
                       : noteWrite(file, status);
}

// Moves the bytes from an offset on to the back. The file gets its room before the first of them moves.
CondValue openGap(DesignFile& file, u32 offset, u32 distance) {
    const u32 oldSize = file.size;
    if (distance > kMaxDesignFileSize - oldSize) return kDgn<"NOSPACE">;
    CondValue status = designFile_setFileSize(file, oldSize + distance);
    if (!status.ok()) return status;

    ProgressBar bar = progress_start(oldSize - offset);
    std::vector<u8> chunk;
    for (u32 source = oldSize; source > offset && status.ok();) {
        chunk.resize(std::min(source - offset, kChunkSize));
        source -= static_cast<u32>(chunk.size());
        status = designFile_readBytes(file, source, chunk);
        if (status.ok()) status = put(file, source + distance, chunk);
        progress_update(bar, oldSize - source);
    }
    progress_end(bar);
    return noteWrite(file, status);
}

CondValue designFile_shiftTail(DesignFile& file, u32 from, u32 to) {
    if (to == from) return kSuccess;
    return to > from ? openGap(file, from, to - from) : closeGaps(file, {{Gap{to, from}}});
}

// The end of an element's bytes in the file, which may cut it off.
u32 storedEnd(const ElementContext& element) {
    return std::min(element.offset() + element.storedSize(), element.file().size);
}

// Why the current element cannot be changed; success when it can.
CondValue checkChangeable(DesignFile& file) {
    if (designFile_isReadOnly(file)) return kFs<"READONLY">;
    if (file.current.number() == 0) return kDgn<"NOELEM">;
    return file.current.isEndOfDesign() ? kDgn<"EOD"> : kSuccess;
}

// Ends a change of size: nothing of it stays in the window, and what moved is read anew. A failure undoes the command.
CondValue settle(DesignFile& file, ElementPlace first, CondValue status) {
    if (status.ok()) status = fs_blockFlush(file.records.data);
    if (!status.ok()) {
        noteWrite(file, status);
        undoCommand(file);
        return status;
    }
    designFile_reindex(file, first, kMaxDesignFileSize);
    designFile_reloadFrom(file, first.number);
    return status;
}

}  // namespace

CondValue designFile_flush(DesignFile& file) {
    noteWrite(file, fs_blockFlush(file.records.data));
    if (file.rollback.state == Rollback::State::Active) {
        if (file.writeStatus.ok()) noteWrite(file, rollback_commit(file.rollback, file.records.data));
        if (!file.writeStatus.ok()) undoCommand(file);
    }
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
    if (const CondValue status = put(file, place.offset, {element.bytes_.data(), element.loadedSize_}); !status.ok()) {
        return status;
    }

    const u32 oldSize = element.storedSize_;
    const u32 oldExtent = element.storedExtent_;
    const ByteView written = element.map(place.offset);
    if (written.empty()) return noteWrite(file, element.mapFailure(place.offset));
    element.load(written, place.offset, place.number);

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
    if (const CondValue status = put(file, place.offset, bytes); !status.ok()) return status;
    rechain(file, place, file.current.storedSize());
    return designFile_reloadFrom(file, place.number);
}

CondValue designFile_replaceCurrent(DesignFile& file, std::span<const u8> bytes) {
    if (const CondValue status = checkChangeable(file); !status.ok()) return status;
    if (bytes.size() < sizeof(ElementPrefix) || bytes.size() > kMaxElementSize || bytes.size() % kWordSize != 0) {
        return kDgn<"NOSPACE">;
    }
    const auto size = static_cast<u32>(bytes.size());
    std::vector<u8> replacement(bytes.begin(), bytes.end());
    ElementPrefix& prefix = *MutableByteView(replacement).at<ElementPrefix>(0);
    if (prefix.identity == kEndOfDesignWord) return kDgn<"EOD">;
    prefix.wordsToFollow = static_cast<u16>(element_wordsToFollow(size));

    const ElementPlace place{file.current.number(), file.current.offset()};
    const u32 oldEnd = storedEnd(file.current);
    const auto headers = planHeaders(file, place.number, [&](const ElementContext& element) {
        return element.number() == place.number ? static_cast<i32>(size - element.size()) : 0;
    });
    CondValue status = headers.ok() ? adjustHeaders(file, headers.value, Run::Trial) : headers.status;
    if (!status.ok()) return status;

    status = beginChangeOfSize(file, place.offset, headers.value);
    if (status.ok()) status = designFile_shiftTail(file, oldEnd, place.offset + size);
    if (status.ok()) status = put(file, place.offset, replacement);
    if (status.ok()) status = adjustHeaders(file, headers.value, Run::Real);
    return settle(file, place, status);
}

CondValue designFile_removeElements(DesignFile& file, std::span<const u32> numbers) {
    if (numbers.empty()) return kSuccess;
    CondValue status = designFile_position(file, numbers.front());
    if (status.ok()) status = checkChangeable(file);
    if (!status.ok()) return status;

    const ElementPlace first{file.current.number(), file.current.offset()};
    std::vector<Gap> gaps;
    u32 removed = 0;
    const auto headers = planHeaders(file, numbers.back(), [&](const ElementContext& element) {
        if (element.number() != numbers[removed]) return 0;
        ++removed;
        if (gaps.empty() || gaps.back().end != element.offset()) gaps.push_back({element.offset()});
        gaps.back().end = storedEnd(element);
        return -static_cast<i32>(element.size());
    });
    if (!headers.ok() || gaps.empty()) return headers.status;

    status = beginChangeOfSize(file, gaps.front().start, headers.value);
    if (status.ok()) status = adjustHeaders(file, headers.value, Run::Real);
    if (status.ok()) status = closeGaps(file, gaps);
    status = settle(file, first, status);
    if (file.current.number() != 0) designFile_position(file, numbers[removed - 1] + 1 - removed);
    return status;
}

}  // namespace qrx::kez
