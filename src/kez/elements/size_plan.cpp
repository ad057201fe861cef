// The plan of a command's changes of size: where each element's new bytes go, and by how much each header round them
// is to count more or less. Nothing moves until the plan is applied.
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "kez/elements/complex_header.h"
#include "kez/elements/design_change.h"
#include "kez/elements/registry.h"

namespace qrx::kez {
namespace {

// Whether an element of a type is entered in the tables, or makes a nest: its change may alter more than where the
// elements behind it are.
bool isIndexedOrComplex(int type) {
    return type == kGroupDataType || type == kDesignHeaderType || type == kApplicationDataType ||
           ehdr_findClass(type).isComplexHeader();
}

// The type that an element's bytes give it: 0 without a first word.
int typeOf(std::span<const u8> bytes) {
    const ul16* identity = ByteView(bytes).at<ul16>(0);
    return identity ? (*identity & ElementPrefix::kTypeMask) >> ElementPrefix::kTypeShift : 0;
}

// How far each element behind the pieces has moved, asked in ascending order of the places before the move.
class Moved {
public:
    explicit Moved(const PieceList& pieces) : pieces_(pieces, PieceList::Reader::From::First), next_(pieces_.next()) {}

    u32 operator()(u32 offset) {
        for (; next_ && next_->start < offset; next_ = pieces_.next()) growth_ += next_->growth();
        return static_cast<u32>(offset + growth_);
    }

private:
    PieceList::Reader pieces_;
    const Piece* next_;
    i64 growth_ = 0;
};

// When each piece is an element that changes alone, every element keeps its number and its nest, and the index and
// the tables need only the new places: the marker is read anew, and becomes current.
CondValue moveIndex(DesignFile& file, ElementPlace first, const PieceList& pieces) {
    Moved indexed(pieces);
    const std::span<ElementIndexEntry> index = file.records.index;
    for (ElementIndexEntry& entry : index.subspan(std::min<size_t>(first.number - 1, index.size()))) {
        entry.offset = indexed(entry.offset);
    }
    file.tables.cells.move(first.offset, Moved(pieces));
    return designFile_reloadFrom(file, file.endOfDesign->number);
}

// Ends a change of size: nothing of it stays in the window, and what moved is known anew in the index and the tables,
// by the arithmetic of the move when `alone` says that each piece is an element that changes alone (changesAlone) and
// every element has been read, else by reading all behind the first piece. A failure, of that read too, undoes the
// command.
CondValue settle(DesignFile& file, ElementPlace first, const PieceList& pieces, bool alone, CondValue status) {
    if (status.ok()) status = fs_blockFlush(file.records.data);
    if (status.ok() && alone) {
        if (const CondValue read = moveIndex(file, first, pieces); designFile_readFailed(read)) status = read;
    } else if (status.ok()) {
        file.tables.cells.forget(first.offset, kMaxDesignFileSize);
        CondValue read = designFile_reloadFrom(file, first.number);
        while (read.ok()) read = designFile_next(file);
        if (designFile_readFailed(read)) status = read;
    }
    if (!status.ok()) {
        designFile_keepFailure(file, status);
        designFile_undoCommand(file);
    }
    return status;
}

}  // namespace

// The change that waits is not passed yet, but it moves what lies behind it all the same; the walk stands at its
// element.
i64 SizePlan::growth() const {
    return pending_ ? growth_ + static_cast<i64>(pending_->bytes.size()) - stop().size : growth_;
}

// Whether the element of this number is the one that was added last.
bool SizePlan::holds(u32 number) const { return pending_ && pending_->number == number; }

// Gives the element the bytes that were added for it last, if it was.
bool SizePlan::waits(std::span<const u8> bytes) const { return pending_ && std::ranges::equal(pending_->bytes, bytes); }

void SizePlan::giveWaitingChange(ElementContext& element) {
    if (holds(element.number())) element.takeBytes(pending_->bytes);
}

// Where the walk begins. Only the first call counts.
CondValue SizePlan::start(const ElementContext& first) {
    if (started_) return kSuccess;
    const CondValue status = first.isNested() ? probe_.readAt(first.enclosing()[0].offset, first.enclosing()[0].number)
                                              : probe_.readAt(first.offset(), first.number());
    started_ = status.ok();
    return status;
}

// The element of this number, behind all that were added before or the last of them, is to have these bytes; none
// remove it. NOSPACE, with nothing noted, when a header round it could not count the change or the file would grow
// too large.
CondValue SizePlan::add(u32 number, std::span<const u8> bytes) {
    if (!holds(number)) notePending();
    if (const CondValue status = check(number, bytes.size()); !status.ok()) return status;
    const std::span<u8> room = store_.room(bytes.size());
    std::copy(bytes.begin(), bytes.end(), room.begin());
    pending_ = {number, room};
    return kSuccess;
}

CondValue SizePlan::add(u32 number, const ElementPrefix& prefix, std::span<const u8> bytes) {
    const CondValue status = add(number, bytes);
    if (status.ok()) std::ranges::copy(bytesOf(prefix), pending_->bytes.begin());
    return status;
}

// Makes every change that was added, and starts anew. What moved is read anew; the caller chooses the current
// element.
CondValue SizePlan::apply() {
    notePending();
    if (changes_.empty() && !failed_) return kSuccess;
    close(std::numeric_limits<i64>::max(), false);
    headerPieces_.settle();
    const bool alone = changeAlone_ && headerPieces_.empty() && designFile_isIndexedThrough(file_);
    const PieceList pieces = std::move(changes_);
    const HeldPieces headerPieces = std::move(headerPieces_);
    ByteStore store = std::move(store_);
    const ElementPlace first = first_;
    const bool failed = failed_;
    reset();
    if (!store.status().ok()) return designFile_noteWrite(file_, store.status());
    if (failed) return designFile_noteWrite(file_, kDgn<"NOSPACE">);

    // All is planned. From here on the file is written, from first.offset on and nowhere before.
    return settle(file_, first, pieces, alone, designFile_shiftTail(file_, pieces, headerPieces.list(), store));
}

// Whether the element of this number could take bytes of this length, with the changes before it; the walk then
// stands at it. NOSPACE when a header round it could not count the change or the file would grow too large.
CondValue SizePlan::check(u32 number, size_t length) {
    if (const CondValue status = walkTo(number); !status.ok()) return status;
    const Stop at = stop();
    closeBefore(at.offset);
    const i32 change = static_cast<i32>(length) - static_cast<i32>(at.size);
    if (growth_ + change > i64{kMaxDesignFileSize} - file_.size || !canCount(change)) return kDgn<"NOSPACE">;
    return kSuccess;
}

// Notes the change that waited. Its check still holds, since nothing has been noted or passed since.
void SizePlan::notePending() {
    if (!pending_) return;
    const std::span<const u8> bytes = pending_->bytes;  // kept, but only until the store takes more
    const u32 number = pending_->number;
    const std::optional<u32> kept = placeOf(store_.keepRoom(bytes.size()), bytes.size());
    if (!kept) {
        failed_ = true;
        pending_.reset();
        return;
    }
    const Stop at = stop();
    const i32 change = static_cast<i32>(bytes.size()) - static_cast<i32>(at.size);
    if (changes_.empty()) first_ = {number, at.offset};
    changes_.push_back({at.offset, at.end, static_cast<u32>(bytes.size()), *kept});
    // Whether the element opens a header is told by its new bytes alone, and by their type for most. What a removed
    // one held belongs to the headers round it.
    const int type = typeOf(bytes);
    const bool mayOpen = !bytes.empty() && isIndexedOrComplex(type);
    changeAlone_ = changeAlone_ && !mayOpen && changesAlone(at, bytes, type);
    if (mayOpen) scratch_.takeBytes(bytes);
    pass(at.offset, change, mayOpen ? &scratch_ : nullptr, true);
    passed_ = true;
    pending_.reset();
}

void SizePlan::reset() {
    started_ = passed_ = failed_ = false;
    changeAlone_ = true;
    growth_ = 0;
    changes_.clear();
    headerPieces_.clear();
    store_ = ByteStore();
    open_.clear();
    pending_.reset();
    jumped_.reset();
}

// Passes every element before the one of that number, at which the walk then stands.
CondValue SizePlan::walkTo(u32 number) {
    // With no header open, the elements up to one at top level change no count: every header among them ends before
    // it, and none holds a change. So the walk goes there at once when that is the current element, which tells all
    // that the plan needs of it without being read again.
    const ElementContext& current = file_.current;
    const Stop at = stop();
    const bool opensNone = passed_ || at.extent <= at.size;
    if (at.number < number && open_.empty() && opensNone && current.number() == number && !current.isNested()) {
        jumped_ = Stop::of(current);
        passed_ = false;
        return kSuccess;
    }
    if (jumped_ && jumped_->number < number) {
        if (const CondValue status = probe_.readAt(jumped_->offset, jumped_->number); !status.ok()) return status;
        jumped_.reset();
    }
    while (!jumped_ && probe_.number() < number) {
        if (!passed_) {
            closeBefore(probe_.offset());
            pass(probe_.offset(), 0, &probe_, false);
        }
        passed_ = false;
        if (const CondValue status = probe_.step(); !status.ok()) return status;
    }
    return stop().number == number && !passed_ ? kSuccess : kDgn<"NOTFOUND">;
}

// Whether every header round the element where the walk stands could count a change of its size, with the changes
// that it has already. Each is tried in place and given its count back.
bool SizePlan::canCount(i32 change) {
    if (change == 0) return true;
    const u32 offset = stop().offset;
    for (OpenHeader& open : open_) {
        const CGrp* complex = open.header.elemClass().asComplexHeader();
        const i64 total = growth_ - open.growthBefore + counted(open, offset, change);
        if (!complex || !complex->admitsSizeChange(open.header, total)) return false;
    }
    return true;
}

// A header that ends inside an element that shrinks cannot lose more of it than it holds, or it would lose others.
i64 SizePlan::counted(const OpenHeader& open, u32 offset, i32 change) {
    return std::max<i64>(change, i64{offset} - open.key);
}

// Positions in the store are 32 bits wide: each element and each header has one piece at most, so all pieces
// together hold less than twice the largest file.
std::optional<u32> SizePlan::placeOf(u64 at, size_t length) const {
    if (!store_.status().ok() || !std::in_range<u32>(at + length)) return std::nullopt;
    return static_cast<u32>(at);
}

// Every open header holds the element at the offset, since those that end before it have been closed. Once it has
// changed, those that end where it begins now are closed: one that it holds is no longer theirs. `now` holds the bytes
// that it is to have, none when it is removed or they cannot open a header; `replaced` when they are the change that
// was noted last.
void SizePlan::pass(u32 offset, i32 change, const ElementContext* now, bool replaced) {
    growth_ += change;
    close(i64{offset} - change, true);
    if (!now) return;
    const u32 extent = now->extent();
    if (extent <= now->size()) return;
    OpenHeader header{.header = *now, .growthBefore = growth_};
    if (replaced) header.replaced = changes_.size() - 1;
    header.key = i64{offset} + extent - change;
    header.reach = open_.empty() ? header.key : std::min(header.key, open_.back().reach);
    open_.push_back(std::move(header));
}

// Closes the headers that end by the place that has this key, innermost first. After a change, those that end
// inside the element that changed count its loss only as far as they hold it.
void SizePlan::close(i64 key, bool afterChange) {
    for (; !open_.empty() && open_.back().reach <= key; open_.pop_back()) {
        OpenHeader& open = open_.back();
        const i64 unheld = afterChange ? std::max<i64>(0, key - open.key) : 0;
        const i64 total = growth_ - open.growthBefore + unheld;
        if (total != 0) adjust(open, static_cast<i32>(total));
    }
    if (open_.empty()) headerPieces_.settle();
}

// Gives a header its new count: in the bytes that it is to have anyway, or as a piece of its own.
void SizePlan::adjust(OpenHeader& open, i32 change) {
    ElementContext& header = open.header;
    if (!adjustCount(header, change)) {
        failed_ = true;
        return;
    }
    const std::span<const u8> adjusted = header.bytes();
    if (open.replaced) {
        const Piece& piece = changes_[*open.replaced];
        store_.overwrite(piece.at, adjusted);
        return;
    }
    const std::optional<u32> at = keep(adjusted);
    if (!at) {
        failed_ = true;
        return;
    }
    const auto length = static_cast<u32>(adjusted.size());
    headerPieces_.push_back({header.offset(), header.offset() + length, length, *at});
}

bool SizePlan::adjustCount(ElementContext& header, i64 change) {
    const CGrp* complex = header.elemClass().asComplexHeader();
    return complex && complex->adjustComplexSize(header, change);
}

SizePlan::Stop SizePlan::Stop::of(const ElementContext& element) {
    const u32 end = std::min(element.offset() + element.storedSize(), element.file().size);
    return {.number = element.number(),
            .offset = element.offset(),
            .size = element.storedSize(),
            .extent = element.storedExtent(),
            .end = end,
            .type = element.type(),
            .isNested = element.isNested(),
            .isEndOfDesign = element.isEndOfDesign()};
}

// Whether an element's change of bytes leaves every other element as it was but for its place: it is at top level,
// holds no nest, names nothing in the tables, and is not cut off by the end of the file; its new bytes are as long as
// they say, and are such an element too, of a type that the caller has told to be neither indexed nor complex: the
// element's own type needs no look-up when it is the same. The first element is read anew, which checks the file's
// header.
bool SizePlan::changesAlone(const Stop& element, std::span<const u8> bytes, int type) {
    const ElementPrefix* prefix = ByteView(bytes).at<ElementPrefix>(0);
    return prefix && prefix->identity != kEndOfDesignWord && element_size(*prefix) == bytes.size() &&
           element.number != kFileHeaderNumber && !element.isNested && !element.isEndOfDesign &&
           element.end == element.offset + element.size && (element.type == type || !isIndexedOrComplex(element.type));
}

SizeChanges::SizeChanges(DesignFile& file, Reads reads) : file_(file), plan_(std::make_unique<SizePlan>(file, reads)) {
    file.current.joined_.plan = plan_.get();
}

SizeChanges::~SizeChanges() {
    if (file_.current.joined_.plan == plan_.get()) file_.current.joined_.plan = nullptr;
}

i64 SizeChanges::growth() const { return plan_->growth(); }

CondValue SizeChanges::endChangesOf(ElementContext& element) {
    const bool waiting = plan_->holds(element.number()) && element.size() != element.storedSize();
    const bool opensNest = element.storedExtent() != 0 || element.elemClass().isComplexHeader();
    return waiting && opensNest ? element.readAgain() : kSuccess;
}

CondValue SizeChanges::apply() {
    if (file_.current.joined_.plan != plan_.get()) return kSuccess;
    file_.current.joined_.plan = nullptr;
    const u32 current = file_.current.number();
    const CondValue status = plan_->apply();
    return current != 0 ? designFile_readAfterChange(file_, status, designFile_position(file_, current)) : status;
}

void designFile_takeWaitingChange(ElementContext& element) {
    SizePlan* plan = element.joinedPlan();
    if (plan && plan->reads() == SizeChanges::Reads::AsChanged) plan->giveWaitingChange(element);
}

}  // namespace qrx::kez
