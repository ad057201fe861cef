// Opening a design file, and finding its elements. design_write.cpp changes them.
#include "kez/elements/design_file.h"

#include <algorithm>

#include "kez/elements/elem_class.h"

namespace qrx::kez {
namespace {

constexpr size_t kWindowSize = 64 * kWindowUnit;

// EOD comes with the marker as the current element, so it counts as read although it is not ok; a
// loop that runs while the status is ok stops there.
bool wasRead(CondValue status) { return status.ok() || status == kDgn<"EOD">; }

// A wrong length word does not move the values, so they are read wherever the first element claims to end.
FileHeaderValues designHeaderValues(DesignFile& file) {
    DesignFileHeader stored;
    // On failure the defaults stand, and with holdsCounters false designFile_raiseCounter refuses
    // to raise anything.
    if (!designFile_readBytes(file, 0, writableBytesOf(stored)).ok()) return {};
    return {
        .subUnitsPerMaster = static_cast<u32>(stored.subUnitsPerMaster),
        .unitsPerSubUnit = static_cast<u32>(stored.unitsPerSubUnit),
        .globalOrigin = {stored.globalOrigin[kX], stored.globalOrigin[kY], stored.globalOrigin[kZ]},
        .grafic = stored.grafic,
        .canode = stored.canode,
        .holdsCounters = file.current.holds(file.current.as<DesignFileHeader>().canode),
    };
}

// Adds the current element to the index and the tables when it is the first that they lack.
void noteCurrent(DesignFile& file) {
    const ElementContext& element = file.current;
    // Entry i of the index must describe element i + 1, so no gap may arise. With 5 entries only
    // element 6 is added; element 5, read again, or element 7 changes nothing.
    if (element.number() != fs_recordCount(file.records) + 1) return;

    const NestEntry* parent = element.enclosingHeader();
    file.records.index.push_back({element.offset(), parent ? parent->number : 0});
    designFile_indexElement(element);
    if (element.isEndOfDesign()) file.endOfDesign = {element.number(), element.offset()};
}

CondValue readFirstElement(DesignFile& file) {
    file.current = ElementContext(file);
    const CondValue status = file.current.readAt(0, 1);
    // EOF passes, so that an empty file goes on to the header check and is answered NOTDGN.
    if (!wasRead(status) && status != kFs<"EOF">) return status;

    // This must come before noteCurrent, since which elements are entered as cells depends on the
    // kind of file that the header check finds.
    const bool recognised = designFile_checkHeader(file);
    noteCurrent(file);
    if (recognised) return kSuccess;
    msgFac_signal(kDgn<"NOTDGN">);
    return kDgn<"NOTDGN">;
}

// Goes to an indexed element by way of the headers round it, so that its nest is known.
CondValue readIndexed(DesignFile& file, u32 number) {
    std::array<u32, kMaxNestEntries + 1> path{};
    size_t length = 0;
    // Climbs from the element to its outermost header, where the parent is 0. Element 7 inside 5
    // inside 2 gives the path 7, 5, 2, which is then taken from its end: 2 is read outright, and 5
    // and 7 are stepped to. The number must lie between 1 and the count of the index; 0 would
    // leave the path empty and make --length wrap.
    for (u32 at = number; at != 0 && length < path.size(); at = fs_recordEntry(file.records, at)->parent) {
        path[length++] = at;
    }

    const auto offsetOf = [&file](u32 indexed) { return fs_recordEntry(file.records, indexed)->offset; };
    const u32 outermost = path[--length];
    CondValue status = file.current.readAt(offsetOf(outermost), outermost);
    while (status.ok() && length > 0) {
        const u32 inner = path[--length];
        status = file.current.stepTo(offsetOf(inner), inner);
    }
    return wasRead(status) ? kSuccess : status;
}

// Makes the element current, or the last one before it that is indexed.
CondValue readNearest(DesignFile& file, u32 number) {
    const u32 indexed = fs_recordCount(file.records);
    if (indexed > 0) return readIndexed(file, std::min(number, indexed));
    const CondValue status = readFirstElement(file);
    // NOTDGN is dropped here as long as an element is current, so that a file with a bad header
    // can still be walked.
    return file.current.number() == 0 ? status : kSuccess;
}

CondValue walkTo(DesignFile& file, u32 number) {
    CondValue status = kSuccess;
    while (status.ok() && file.current.number() < number) status = designFile_next(file);
    // The number decides, not the status: reaching the marker ends the loop with EOD, yet is a
    // success if the marker was asked for.
    return file.current.number() == number ? kSuccess : status;
}

// Nothing has been written to a file that fails to open as a design file, so the failure that ends the open is the one
// answered, whatever its close says.
CondValue closeAfter(DesignFile& file, CondValue failure) {
    static_cast<void>(fs_fileClose(designFile_fsFile(file)));
    return failure;
}

}  // namespace

CondValue designFile_open(DesignFile& file) {
    // A window that is not open yet has nothing to write back, which is all that could fail.
    static_cast<void>(fs_blockSetWindow(file.records.data, kWindowSize));
    if (const CondValue status = fs_recordOpen(file.records); !status.ok()) return status;
    // Cleared ahead of the steps that can fail, so that no finding of an earlier open is left
    // behind.
    file.recovery = Recovery::None;
    // A writer holds the file for as long as it is open, so that no other writer works with offsets that it has
    // made stale.
    if (const CondValue held = fs_fileHoldForWriting(designFile_fsFile(file)); !held.ok()) {
        return closeAfter(file, held);
    }
    CondValue recovered;
    file.recovery = rollback_recover(designFile_fsFile(file), recovered);
    const bool mayNotApply = file.recovery == Recovery::Suspect || file.recovery == Recovery::Stale;
    // These two findings refuse the file only to a writer. A reader is not turned away for them
    // here, and finds them in file.recovery.
    if (!designFile_isReadOnly(file) && file.recovery == Recovery::Busy) recovered = kDgn<"BUSY">;
    if (!designFile_isReadOnly(file) && mayNotApply) recovered = kDgn<"SUSPECTROLLBACK">;
    if (!recovered.ok()) return closeAfter(file, recovered);

    // Measured only after the recovery, which may have changed the file's length. A size beyond
    // the limit is refused with OPEN, so the cast below cannot lose anything.
    const Outcome<u64> size = fs_fileSize(designFile_fsFile(file));
    if (!size.ok() || size.value > kMaxDesignFileSize) return closeAfter(file, size.ok() ? kFs<"OPEN"> : size.status);
    file.size = static_cast<u32>(size.value);
    rollback_attach(file.rollback, file.records.data);
    file.endOfDesign.reset();
    file.header = {};
    file.tables = {};
    file.current = ElementContext(file);
    return size.status;
}

CondValue designFile_close(DesignFile& file) {
    // The flush needs the file open, so it comes first. The file is closed even when the flush
    // fails, and then the flush's failure is the one answered.
    const CondValue ended = designFile_isReadOnly(file) ? kSuccess : designFile_flush(file);
    file.endOfDesign.reset();
    const CondValue closed = fs_recordClose(file.records);
    return ended.ok() ? closed : ended;
}

void designFile_letGo(DesignFile& file) { fs_fileLetGo(designFile_fsFile(file)); }

void designFile_holdAgain(DesignFile& file) {
    FsFile& data = designFile_fsFile(file);
    if (!fs_fileHoldForWriting(data).ok()) data.readOnly = true;
}

bool designFile_checkHeader(DesignFile& file) {
    const FileOpening opening = element_fileOpening(file.current.as<ElementPrefix>());
    if (!opening.opens) {
        file.header = {};
        msgFac_signal(kDgn<"NOTDGN">);
        return false;
    }

    if (opening.isCellLibrary) {
        file.header = {.isCellLibrary = true};
        if (!opening.hasItsLength) msgFac_signal(kDgn<"CELHDRLEN">);
    } else {
        file.header = designHeaderValues(file);
        if (!opening.hasItsLength) msgFac_signal(kDgn<"DGNHDRLEN">);
    }
    // Set last, because both branches above replace the whole header. A wrong length is only
    // signalled and does not make the check fail.
    file.header.is3d = opening.is3d;
    return true;
}

void designFile_setSearch(DesignFile& file, const SearchCriteria& search) {
    file.search = search;
    if (!search.asks(Criterion::Status)) return;
    StatusSet& status = file.search.status;
    // Each pair is completed by itself: a search for deleted elements that names neither simple
    // nor complex finds deleted ones of both sorts.
    if (!status.active && !status.deleted) status.active = true;
    if (!status.simple && !status.complex) status.simple = status.complex = true;
}

void designFile_setVerify(DesignFile& file, const VerifySettings& verify) {
    file.verify = verify;
    // The report threshold stays as given and the other two give way to it. With summary 3, report
    // 2 and trap 1, all three become 2.
    file.verify.trap = std::max(verify.trap, verify.report);
    file.verify.summary = std::min(verify.summary, verify.report);
}

CondValue designFile_rewind(DesignFile& file) {
    return fs_recordCount(file.records) == 0 ? readFirstElement(file) : readIndexed(file, 1);
}

CondValue designFile_next(DesignFile& file) {
    if (file.current.number() == 0) return designFile_rewind(file);
    const CondValue status = file.current.step();
    // The marker is noted too, which gives it its number and sets endOfDesign.
    if (wasRead(status)) noteCurrent(file);
    return status;
}

CondValue designFile_position(DesignFile& file, u32 number) {
    if (number == 0) return kDgn<"NOTFOUND">;
    const u32 current = file.current.number();
    // The current element is not read again, and the next is a single step. With 50 elements
    // indexed and 10 current, 11 is stepped to, 40 is reached through the index, and 70 by reading
    // 50 and walking on 20 steps.
    const bool isAtHand = current != 0 && (number == current || number == current + 1);
    if (!isAtHand) {
        if (const CondValue status = readNearest(file, number); !status.ok()) return status;
    }
    return walkTo(file, number);
}

CondValue designFile_positionAtMark(DesignFile& file, ElementMark mark) {
    if (file.current.number() == 0 || mark.bytesToFileEnd > file.size) return kDgn<"NOTFOUND">;
    // A mark counts from the file's end, so it survives changes of size ahead of it. A mark of
    // 4000 means offset 6000 in a file of 10000 bytes, and 6100 once 100 bytes have been added
    // before it. The check above keeps the subtraction from wrapping.
    const u32 offset = file.size - mark.bytesToFileEnd;

    CondValue status = kSuccess;
    // Only the way back needs the index; numberAt may not be asked about offsets behind the
    // current element.
    if (offset < file.current.offset()) status = designFile_position(file, designFile_numberAt(file, offset));
    while (status.ok() && file.current.storedEnd() <= offset) status = designFile_next(file);
    if (file.current.offset() == offset) return kSuccess;
    return wasRead(status) ? kDgn<"NOTFOUND"> : status;
}

CondValue designFile_reloadFrom(DesignFile& file, u32 number) {
    if (number == 0) return kDgn<"NOTFOUND">;
    file.endOfDesign.reset();
    // Reloading element 8 keeps 7 entries, and the walk starts from the seventh. Reloading element
    // 1 empties the index, so readNearest checks the header again.
    fs_recordCut(file.records, number - 1);

    // A new first element may have made the file one of the other kind, whose cells are other elements.
    const bool wasCellLibrary = file.header.isCellLibrary;
    const CondValue status = readNearest(file, number);
    if (file.header.isCellLibrary != wasCellLibrary) designFile_reindex(file, {1, 0}, kMaxDesignFileSize);
    if (!status.ok()) return status;
    const CondValue reached = walkTo(file, number);
    // The walk has read the bytes that the file still has, so a change that waits in a plan must
    // be laid over them again.
    if (reached.ok()) designFile_takeWaitingChange(file.current);
    return reached;
}

bool designFile_readFailed(CondValue status) {
    // The harmless answers are listed, so a status that is not among them counts as a failure.
    return !wasRead(status) && status != kFs<"EOF"> && status != kDgn<"NOTFOUND"> && status != kDgn<"WIDZERO"> &&
           status != kDgn<"NOTDGN">;
}

void designFile_reindex(DesignFile& file, ElementPlace from, u32 to) {
    // The old records must go first, since the cell table keeps the record it already has at an
    // offset.
    file.tables.cells.forget(from.offset, to);
    // A context of its own leaves the file's current element where it is.
    ElementContext element(file);
    for (CondValue status = element.readAt(from.offset, from.number); status.ok() && element.offset() < to;
         status = element.step()) {
        designFile_indexElement(element);
    }
}

void designFile_indexElement(const ElementContext& element) {
    if (element.isActive()) element.elemClass().index(element, element.file().tables);
}

CondValue designFile_readBytes(DesignFile& file, u32 offset, std::span<u8> destination) {
    const CondValue status = fs_blockGet(file.records.data, offset, destination);
    designFile_keepReadFailure(file, status);
    return status;
}

void designFile_keepReadFailure(DesignFile& file, CondValue status) {
    // readStatus has a value only between designFile_beginChange and designFile_flush. Outside
    // that span nothing is kept, and within it the first failure stays.
    if (designFile_readFailed(status) && file.readStatus && file.readStatus->ok()) file.readStatus = status;
}

u32 designFile_numberAt(const DesignFile& file, u32 offset) {
    const std::vector<ElementIndexEntry>& index = file.records.index;
    const auto startsInTime = [offset](const ElementIndexEntry& entry) { return entry.offset <= offset; };
    // The offsets ascend, so the count of elements that start at or before the offset is the
    // number sought. With starts at 0, 100 and 250, offset 120 gives 2, and so does 100.
    return static_cast<u32>(std::partition_point(index.begin(), index.end(), startsInTime) - index.begin());
}

u32 designFile_enclosingDepth(const ElementContext& element, u32 offset) {
    u32 depth = 0;
    // The nest runs from the outermost header inwards. With headers that end at 900 and 500 round
    // a complex element from 300 to 400, offset 350 gives 3, 450 gives 2, 700 gives 1 and 900
    // gives 0.
    for (const NestEntry& entry : element.enclosing()) {
        if (offset >= entry.end()) return depth;
        ++depth;
    }
    return offset < element.offset() + element.extent() ? depth + 1 : depth;
}

bool designFile_checkNestOverflow(const ElementContext& element) {
    const NestEntry* parent = element.enclosingHeader();
    // The greater of the two counts, as the extent may be less than the element's own size. Ending
    // exactly where the header ends is no overflow.
    return parent && element.offset() + std::max(element.size(), element.extent()) > parent->end();
}

const NestEntry* designFile_findNestName(const ElementContext& element, const CellName& name) {
    const std::span<const NestEntry> nest = element.enclosing();
    const auto found =
        std::find_if(nest.rbegin(), nest.rend(), [&](const NestEntry& at) { return at.name.unpack() == name; });
    return found == nest.rend() ? nullptr : &*found;
}

}  // namespace qrx::kez
